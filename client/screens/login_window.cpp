// The login screen.
#include "client/screens/login_window.h"

#include "client/screens/account_actions.h"
#include "client/screens/screen_layout.h"
#include "client/view/click_label.h"

// Fills in the shared credentials form for logging in, with a one-line prompt. Connect goes to
// OnLoginConnect, and Cancel brings the main menu back.
LoginWindow::LoginWindow()
    : CredentialsWindow({"frmLogin", "Velmar Engine (Login)", LoginArt, "Login",
                         "Enter a account name and password.  ", 1, "lblConnect", "Connect"}) {
    connect(actionButton_, &ClickLabel::clicked, &OnLoginConnect);
    connect(cancelButton_, &ClickLabel::clicked, [this] { ReturnToMainMenu(*this); });
}
