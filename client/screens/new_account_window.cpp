// The new account screen.
#include "client/screens/new_account_window.h"

#include "client/screens/account_actions.h"
#include "client/screens/screen_layout.h"
#include "client/view/click_label.h"

// Fills in the shared credentials form for creating an account, with room for a three-line prompt.
// Connect goes to OnNewAccountConnect, which tests the characters of the name besides requiring
// both boxes; Cancel returns to the main menu.
NewAccountWindow::NewAccountWindow()
    : CredentialsWindow({"frmNewAccount", "Velmar Engine (New Account)", NewAccountArt,
                         "New Account",
                         "Enter a account name and password.  You can name yourself whatever you "
                         "want, we have no restrictions on names.",
                         3, "lblConnect", "Connect"}) {
    connect(actionButton_, &ClickLabel::clicked, &OnNewAccountConnect);
    connect(cancelButton_, &ClickLabel::clicked, [this] { ReturnToMainMenu(*this); });
}
