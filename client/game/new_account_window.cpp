// The new account screen.
#include "client/game/new_account_window.h"

#include "client/game/account_actions.h"
#include "client/game/click_label.h"
#include "client/game/screen_layout.h"

// Fits the shared credentials window out for creating an account, then connects its action label
// to the account creation handler and its cancel label to the way back to the main menu.
NewAccountWindow::NewAccountWindow()
    : CredentialsWindow({"frmNewAccount", "Velmar Engine (New Account)", NewAccountArt,
                         "New Account",
                         "Enter a account name and password.  You can name yourself whatever you "
                         "want, we have no restrictions on names.",
                         3, "lblConnect", "Connect"}) {
    connect(actionButton_, &ClickLabel::clicked, &OnNewAccountConnect);
    connect(cancelButton_, &ClickLabel::clicked, [this] { ReturnToMainMenu(*this); });
}
