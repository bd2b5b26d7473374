// The status window that start-up and shut-down show while they run.
#pragma once

#include <QLabel>
#include <QString>
#include <QWidget>

class LoadWindow final : public QWidget {
    Q_OBJECT
  public:
    LoadWindow();

    void ShowStatus(const QString& text);
    // Shows the window in the middle of the screen.
    void ShowCentred();

    QLabel* const lblStatus;
};
