// The held-key poll.
#include "client/input/held_keys.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QObject>
#include <set>

namespace {

// Keeps the set of keys now down from the events passing through the application. One event may
// pass several times on its way up the parents; with a set, repeated inserts and erases do no
// harm.
class ArrowWatcher : public QObject {
  public:
    bool Held(int key) const { return held_.count(key) != 0; }
    void ForgetAll() { held_.clear(); }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) {
            const auto* key = static_cast<QKeyEvent*>(event);
            // A held key can produce release and press pairs as it repeats; counting those would
            // make it flicker between up and down.
            if (!key->isAutoRepeat()) {
                if (event->type() == QEvent::KeyPress) {
                    held_.insert(key->key());
                } else {
                    held_.erase(key->key());
                }
            }
        }
        return QObject::eventFilter(watched, event);
    }

  private:
    std::set<int> held_;
};

ArrowWatcher* Watcher() {
    static ArrowWatcher* watcher = nullptr;
    // Before the application object exists this yields null, and a later call tries again.
    if (watcher == nullptr && QCoreApplication::instance() != nullptr) {
        watcher = new ArrowWatcher;
        watcher->setParent(QCoreApplication::instance());
        QCoreApplication::instance()->installEventFilter(watcher);
        QObject::connect(qGuiApp, &QGuiApplication::applicationStateChanged, watcher,
                         [](Qt::ApplicationState state) {
                             if (state != Qt::ApplicationActive) {
                                 // Once another program is active, the release of a key goes
                                 // there, so without this the key would stay held.
                                 Watcher()->ForgetAll();
                             }
                         });
    }
    return watcher;
}

std::function<bool(PolledKey)>& Source() {
    static std::function<bool(PolledKey)> source;
    return source;
}

bool ArrowHeld(int key) {
    // Without a watcher every arrow counts as up.
    const ArrowWatcher* watcher = Watcher();
    return watcher != nullptr && watcher->Held(key);
}

}  // namespace

void WatchHeldKeys() {
    Watcher();
}

bool KeyHeldNow(PolledKey key) {
    // A source that has been set answers for all keys, Ctrl and Shift included.
    if (Source()) {
        return Source()(key);
    }
    switch (key) {
        case PolledKey::Up:
            return ArrowHeld(Qt::Key_Up);
        case PolledKey::Down:
            return ArrowHeld(Qt::Key_Down);
        case PolledKey::Left:
            return ArrowHeld(Qt::Key_Left);
        case PolledKey::Right:
            return ArrowHeld(Qt::Key_Right);
        case PolledKey::Ctrl:
            return QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ControlModifier);
        case PolledKey::Shift:
            return QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ShiftModifier);
    }
    return false;
}

void SetKeyStateSource(std::function<bool(PolledKey)> source) {
    Source() = std::move(source);
}
