// The chat line under the game view: typing into it, and Enter, which says the line on the map,
// sends it on another channel by its first character, or runs the slash command it begins with.
#pragma once

#include <QObject>

class QWidget;

inline constexpr int KeyAsciiBackspace = 8;
inline constexpr int KeyAsciiEnter = 13;

// One typed key as the game window previews it: Backspace takes the last character off
// ChatInput, a character from 32 to 126 is added to it, Enter runs the line; any other code does
// nothing.
void OnChatKey(int keyAscii);

// Empties ChatInput and the chat box txtMyChat.
void ClearChatLine();

// Sees every key pressed in the game window before the control with the focus does, and hands
// it to OnChatKey; the control then applies the key to its own text as usual.
class ChatKeyPreview : public QObject {
  public:
    // Watches the window's keys; install it on the application object.
    explicit ChatKeyPreview(QWidget* window);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    QWidget* window_;
};
