// The common shape of the account screens and the status window: a fixed-size window without
// minimise, maximise or close buttons, centred on the screen, whose whole face is a picture with
// transparent captions, buttons and boxes over it.
#pragma once

#include <QLineEdit>
#include <QPixmap>
#include <QRect>
#include <QSize>
#include <QWidget>

class ClickLabel;
class QLabel;

// The longest name or password a box takes.
inline constexpr int CredentialLength = 20;

// Moves a fixed-size window to the middle of the screen.
void CentreOnScreen(QWidget& window);

class AccountWindow : public QWidget {
    Q_OBJECT

  public:
    AccountWindow(const char* objectName, const char* caption, const char* artFile, QSize size);

    // Shows the window, on top and active.
    void ShowWindow();

  protected:
    // The screen's heading, centred over the panel's rule.
    QLabel* AddHeading(const char* text);
    // A plain caption; its name is Label1, Label2, ... in the order they are added.
    QLabel* AddCaption(const char* text, QRect where, Qt::Alignment alignment = Qt::AlignLeft);
    // A value label, named as given.
    QLabel* AddValueLabel(const char* name, const char* text, QRect where);
    ClickLabel* AddButton(const char* name, const char* caption, QRect where);
    // A one-line box of at most CredentialLength characters; a masked box shows "*" for each.
    QLineEdit* AddTextBox(const char* name, QRect where,
                          QLineEdit::EchoMode echo = QLineEdit::Normal);

    void paintEvent(QPaintEvent* event) override;
    // The screens have no close box; a close from outside (the window manager) ends the program.
    void closeEvent(QCloseEvent* event) override;

  private:
    QPixmap background_;
    int captionCount_ = 0;
};
