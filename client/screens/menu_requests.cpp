// Running the account and character requests.
#include "client/screens/menu_requests.h"

#include <QComboBox>
#include <QListWidget>
#include <QRadioButton>
#include <string>

#include "client/link/request_builders.h"
#include "client/link/server_link.h"
#include "client/screens/chars_window.h"
#include "client/screens/delete_account_window.h"
#include "client/screens/login_window.h"
#include "client/screens/main_menu_window.h"
#include "client/screens/new_account_window.h"
#include "client/screens/new_char_window.h"
#include "client/screens/status_window.h"
#include "client/view/message_boxes.h"
#include "client/view/widget_text.h"
#include "client/world/client_settings.h"

namespace {

// Carries an account or character request from the button click to the sent message.
// RunMenuRequest puts up the status window, SendFromScreen picks the screen, text and builder for
// the kind, and ConnectAndSend hides that screen, opens the link and sends. No step returns a
// result: RunMenuRequest asks LinkEstablished at the end, and either leaves the status window up
// or goes back to the main menu.
constexpr char ConnectingText[] = "Connecting to server...";
constexpr char ServerDownText[] =
    "Sorry, the server seems to be down.  Please try to reconnect in a few minutes or visit ";

// The character slot of the chosen line of the character list; 0 when none is chosen. The list's
// current row is not used: taking the focus makes the first row current without choosing it.
Long ChosenCharSlot() {
    const QListWidget& list = *frmChars().lstChars;
    const QList<QListWidgetItem*> chosen = list.selectedItems();
    // Rows count from 0 and slots from 1: the second line is row 1 and gives slot 2, which leaves
    // 0 free to mean no choice.
    return chosen.isEmpty() ? 0 : list.row(chosen.front()) + 1;
}

// Stops an unknown kind before RunMenuRequest shows any window; without it, such a kind with no
// link open would end in the server-down box. A new kind needs a case both here and in
// SendFromScreen.
bool KnownKind(int kind) {
    switch (kind) {
        case MenuNewAccount:
        case MenuDeleteAccount:
        case MenuLogin:
        case MenuGetClasses:
        case MenuAddCharacter:
        case MenuDeleteCharacter:
        case MenuUseCharacter:
            return true;
        default:
            return false;
    }
}

// Hides the screen, connects, and when the link stands shows the status text and sends.
template <typename Send>
void ConnectAndSend(QWidget& screen, const char* statusText, Send send) {
    // The screen stays hidden even if the connection fails, since RunMenuRequest then shows the
    // main menu. Hiding does not empty its boxes, so send can still read them.
    screen.hide();
    if (OpenServerLink()) {
        ShowStatusText(statusText);
        send();
    }
}

void SendFromScreen(int kind) {
    switch (kind) {
        case MenuNewAccount:
            ConnectAndSend(frmNewAccount(), "Connected, sending new account information...", [] {
                const NewAccountWindow& screen = frmNewAccount();
                SendNewAccountRequest(BoxText(*screen.txtName), BoxText(*screen.txtPassword));
            });
            break;
        case MenuDeleteAccount:
            ConnectAndSend(frmDeleteAccount(), "Connected, sending account deletion request ...",
                           [] {
                               const DeleteAccountWindow& screen = frmDeleteAccount();
                               SendDeleteAccountRequest(BoxText(*screen.txtName),
                                                        BoxText(*screen.txtPassword));
                           });
            break;
        case MenuLogin:
            ConnectAndSend(frmLogin(), "Connected, sending login information...", [] {
                const LoginWindow& screen = frmLogin();
                SendLoginRequest(BoxText(*screen.txtName), BoxText(*screen.txtPassword));
            });
            break;
        case MenuGetClasses:
            // This kind skips ConnectAndSend because it opens no link of its own; the
            // LinkEstablished test in RunMenuRequest is what notices that the link is gone.
            frmChars().hide();
            ShowStatusText("Connected, getting available classes...");
            SendClassListRequest();
            break;
        case MenuAddCharacter:
            ConnectAndSend(frmNewChar(), "Connected, sending character addition data...", [] {
                const NewCharWindow& screen = frmNewChar();
                // The slot comes from the selection in frmChars, not from this screen, so that
                // selection must last until the request is sent. The class goes out as its
                // position in the combo box, the same number ShowClassValues looks up.
                SendAddCharacterRequest(BoxText(*screen.txtName),
                                        screen.optMale->isChecked() ? SexMale : SexFemale,
                                        screen.cmbClass->currentIndex(), ChosenCharSlot());
            });
            break;
        case MenuDeleteCharacter:
            ConnectAndSend(frmChars(), "Connected, sending character deletion request...",
                           [] { SendDeleteCharacterRequest(ChosenCharSlot()); });
            break;
        case MenuUseCharacter:
            ConnectAndSend(frmChars(), "Connected, sending char data...",
                           [] { SendUseCharacterRequest(ChosenCharSlot()); });
            break;
        default:
            break;
    }
}

}  // namespace

void RunMenuRequest(int kind) {
    if (!KnownKind(kind)) {
        return;
    }
    frmSendGetData().ShowWindow();
    ShowStatusText(ConnectingText);
    SendFromScreen(kind);
    // Covers both a connection that was never made and one lost by the time the request was sent.
    if (LinkEstablished()) {
        return;
    }
    // The menu is up again before the message box opens, so the player has a screen to return to
    // once the box is closed.
    frmMainMenu().show();
    frmSendGetData().hide();
    ShowMessageBox(std::string(ServerDownText) + WebAddress);
}
