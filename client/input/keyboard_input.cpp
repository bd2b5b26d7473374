// The held-key flags and the game window's key preview.
#include "client/input/keyboard_input.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QWidget>

#include "client/input/chat_line.h"
#include "client/input/player_actions.h"
#include "client/view/widget_text.h"
#include "client/world/client_tables.h"
#include "common/chat_characters.h"

namespace {

// Holds one arrow and lets go of the other three: the last arrow pressed wins.
void HoldOnlyArrow(bool& arrow) {
    HeldUp = false;
    HeldDown = false;
    HeldLeft = false;
    HeldRight = false;
    arrow = true;
}

bool* ArrowFlag(int keyCode) {
    switch (keyCode) {
        case KeyCodeLeft:
            return &HeldLeft;
        case KeyCodeUp:
            return &HeldUp;
        case KeyCodeRight:
            return &HeldRight;
        case KeyCodeDown:
            return &HeldDown;
        default:
            return nullptr;
    }
}

}  // namespace

void OnMoveKeyChange(bool pressed, int keyCode) {
    if (AwaitingMap) {
        return;
    }
    if (bool* arrow = ArrowFlag(keyCode)) {
        if (pressed) {
            HoldOnlyArrow(*arrow);
        } else {
            *arrow = false;
        }
        return;
    }
    switch (keyCode) {
        case KeyCodeEnter:
            if (pressed) {
                RequestPickUp();
            }
            break;
        case KeyCodeShift:
            HeldShift = pressed;
            break;
        case KeyCodeCtrl:
            HeldCtrl = pressed;
            break;
        default:
            break;
    }
}

bool AnyMoveKeyHeld() {
    return HeldUp || HeldDown || HeldLeft || HeldRight;
}

int KeyCodeOf(const QKeyEvent& event) {
    switch (event.key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            return KeyCodeEnter;
        case Qt::Key_Shift:
            return KeyCodeShift;
        case Qt::Key_Control:
            return KeyCodeCtrl;
        case Qt::Key_Left:
            return KeyCodeLeft;
        case Qt::Key_Up:
            return KeyCodeUp;
        case Qt::Key_Right:
            return KeyCodeRight;
        case Qt::Key_Down:
            return KeyCodeDown;
        default:
            return 0;
    }
}

GameKeyPreview::GameKeyPreview(QWidget* window, QLineEdit* chatLine)
    : QObject(window), window_(window), chatLine_(chatLine) {}

bool GameKeyPreview::eventFilter(QObject* watched, QEvent* event) {
    const bool press = event->type() == QEvent::KeyPress;
    if ((press || event->type() == QEvent::KeyRelease) && watched->isWidgetType()) {
        auto& key = static_cast<QKeyEvent&>(*event);
        auto* widget = static_cast<QWidget*>(watched);
        // A key the focused control does not take travels on to its parents; only its first
        // receiver (the focused control, or the window when none has the focus) counts it. A held
        // key repeats its press, as the system's key-down does, but the releases between the
        // repeats are no releases.
        QWidget* focus = window_->focusWidget();
        if (widget->window() == window_ && widget == (focus != nullptr ? focus : window_)) {
            if (press) {
                ChatInput = BoxText(*chatLine_);
                OnMoveKeyChange(true, KeyCodeOf(key));
                const int keyAscii = KeyAsciiOf(key);
                OnChatKey(keyAscii);
                if (widget != chatLine_ &&
                    (IsChatCharacter(keyAscii) || keyAscii == KeyAsciiBackspace)) {
                    // The box is not the first receiver, so this filter passes it by.
                    QCoreApplication::sendEvent(chatLine_, &key);
                    return true;
                }
            } else if (!key.isAutoRepeat()) {
                OnMoveKeyChange(false, KeyCodeOf(key));
            }
        }
    }
    return QObject::eventFilter(watched, event);
}
