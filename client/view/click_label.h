// A caption that acts as a button: the account screens' buttons are words over their picture.
#pragma once

#include <QLabel>

class ClickLabel : public QLabel {
    Q_OBJECT

  public:
    ClickLabel(const QString& caption, QWidget* parent);

  signals:
    // A press and release of the left button over the caption.
    void clicked();

  protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    bool pressed_ = false;
};
