// Making and keeping the client's windows.
#include "client/client_windows.h"

#include <QPointer>

#include "client/editors/catalogue_editors.h"
#include "client/screens/chars_window.h"
#include "client/screens/credits_window.h"
#include "client/screens/debug_window.h"
#include "client/screens/delete_account_window.h"
#include "client/screens/login_window.h"
#include "client/screens/main_menu_window.h"
#include "client/screens/new_account_window.h"
#include "client/screens/new_char_window.h"
#include "client/screens/status_window.h"
#include "client/view/game_window.h"

namespace {

// Keeps one guarded pointer for each window and makes the windows on demand: an accessor such as
// frmVelmar passes its slot to Loaded, which builds the window only when the slot is empty. The
// slots sit in a single static struct reached through Windows(), so hiding and unloading act on
// the same windows that the accessors return. A QPointer turns null when its object is destroyed,
// so a window deleted elsewhere is made again on the next request instead of being returned
// dangling.
struct LoadedWindows {
    QPointer<StatusWindow> SendGetData;
    QPointer<MainMenuWindow> MainMenu;
    QPointer<LoginWindow> Login;
    QPointer<NewAccountWindow> NewAccount;
    QPointer<DeleteAccountWindow> DeleteAccount;
    QPointer<CreditsWindow> Credits;
    QPointer<CharsWindow> Chars;
    QPointer<NewCharWindow> NewChar;
    QPointer<GameWindow> Velmar;
    QPointer<DebugWindow> Debug;
};

// The windows live as long as the program; nothing deletes them at its end.
LoadedWindows& Windows() {
    static LoadedWindows windows;
    return windows;
}

template <typename Window>
Window& Loaded(QPointer<Window>& window) {
    if (!window) {
        // The slot is filled only after the constructor has returned, so a window's constructor
        // must not call its own accessor: it would find the slot empty and start another window.
        window = new Window;
    }
    return *window;
}

template <typename Window>
void HideIfShown(const QPointer<Window>& window) {
    // Reads the slot directly, not through Loaded, so hiding does not make a window that was never
    // asked for.
    if (window && window->isVisible()) {
        window->hide();
    }
}

template <typename Window>
void Unload(QPointer<Window>& window) {
    // The deletion is immediate, so a reference obtained earlier from an accessor must not be used
    // afterwards. A slot never filled holds null, and deleting null does nothing.
    delete window.data();
    window = nullptr;
}

}  // namespace

StatusWindow& frmSendGetData() {
    return Loaded(Windows().SendGetData);
}
MainMenuWindow& frmMainMenu() {
    return Loaded(Windows().MainMenu);
}
LoginWindow& frmLogin() {
    return Loaded(Windows().Login);
}
NewAccountWindow& frmNewAccount() {
    return Loaded(Windows().NewAccount);
}
DeleteAccountWindow& frmDeleteAccount() {
    return Loaded(Windows().DeleteAccount);
}
CreditsWindow& frmCredits() {
    return Loaded(Windows().Credits);
}
CharsWindow& frmChars() {
    return Loaded(Windows().Chars);
}
NewCharWindow& frmNewChar() {
    return Loaded(Windows().NewChar);
}
GameWindow& frmVelmar() {
    return Loaded(Windows().Velmar);
}
DebugWindow& frmDebug() {
    return Loaded(Windows().Debug);
}

void HideAccountScreens() {
    LoadedWindows& windows = Windows();
    HideIfShown(windows.Chars);
    HideIfShown(windows.Credits);
    HideIfShown(windows.DeleteAccount);
    HideIfShown(windows.Login);
    HideIfShown(windows.NewAccount);
    HideIfShown(windows.NewChar);
}

void UnloadClientWindows() {
    LoadedWindows& windows = Windows();
    Unload(windows.SendGetData);
    Unload(windows.MainMenu);
    Unload(windows.Login);
    Unload(windows.NewAccount);
    Unload(windows.DeleteAccount);
    Unload(windows.Credits);
    Unload(windows.Chars);
    Unload(windows.NewChar);
    // The map editor's panel is a Qt child of this window and is destroyed with it.
    Unload(windows.Velmar);
    Unload(windows.Debug);
    // Made by its editors, not here, but one of the windows all the same.
    UnloadCatalogueIndex();
}
