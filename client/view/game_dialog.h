// What the in-game dialogs share: a fixed window without a control box, captioned with the
// product name, centred on the screen when it opens, and captions that act as buttons.
#pragma once

#include <QDialog>
#include <QRect>

class ClickLabel;
class QLabel;

class GameDialog : public QDialog {
  public:
    // caption is added to the product name in brackets: "Velmar Engine (<caption>)".
    GameDialog(const char* objectName, const char* caption, QSize size);

  protected:
    void showEvent(QShowEvent* event) override;
    // The background picture: parchment shading downwards inside a dark frame.
    void paintEvent(QPaintEvent* event) override;
    // Escape would close the window past its own routines: the dialogs close only by their
    // buttons.
    void keyPressEvent(QKeyEvent* event) override;

    ClickLabel* AddButton(const char* name, const char* caption, QRect where);
    QLabel* AddText(const char* text, QRect where, const char* style = "");
};
