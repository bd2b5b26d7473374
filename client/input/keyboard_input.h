// The movement and action keys: the held-key flags that the game window's key events keep, and
// the preview that hands those events on whichever control of the window has the focus.
#pragma once

#include <QObject>

class QKeyEvent;
class QLineEdit;
class QWidget;

// The key codes the game acts on.
inline constexpr int KeyCodeEnter = 13;
inline constexpr int KeyCodeShift = 16;
inline constexpr int KeyCodeCtrl = 17;
inline constexpr int KeyCodeLeft = 37;
inline constexpr int KeyCodeUp = 38;
inline constexpr int KeyCodeRight = 39;
inline constexpr int KeyCodeDown = 40;

// A key going down (pressed) or up. While a map transfer is pending nothing happens, releases
// included: the frame loop's poll clears the keys let go meanwhile. Enter asks to pick up; Shift
// and Ctrl set their flags; an arrow sets its own flag and clears the other three. A release
// clears the key's flag.
void OnMoveKeyChange(bool pressed, int keyCode);
bool AnyMoveKeyHeld();

// The code of a key event's key, 0 for the keys the game does not act on.
int KeyCodeOf(const QKeyEvent& event);

// The game window's one preview of its keys: sees every key pressed or released in the window
// before the control with the focus does, whichever control that is, and hands a press first to
// OnMoveKeyChange and then to the chat line (OnChatKey), a release to OnMoveKeyChange. The chat
// line's box is the master copy of ChatInput, so each press first takes the box's text: Enter
// thereby asks to pick up while the chat line still holds what was typed, before the chat line
// says it and empties it. A character or Backspace typed while another control of the window has
// the focus (the view, a list, the map editor's panel) is typed into the chat line's box instead,
// so nothing typed is lost and no control acts on it; every other key is then handled by the
// control as usual. Install it on the application.
class GameKeyPreview : public QObject {
  public:
    GameKeyPreview(QWidget* window, QLineEdit* chatLine);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    QWidget* window_;
    QLineEdit* chatLine_;
};
