// The login screen.
#include "client/game/login_window.h"

#include "client/game/account_actions.h"
#include "client/game/click_label.h"
#include "client/game/screen_layout.h"

// Sets up the shared credentials window for logging in and connects its action label to the login
// handler and its cancel label to the main menu.
LoginWindow::LoginWindow()
    : CredentialsWindow({"frmLogin", "Velmar Engine (Login)", LoginArt, "Login",
                         "Enter a account name and password.  ", 1, "lblConnect", "Connect"}) {
    connect(actionButton_, &ClickLabel::clicked, &OnLoginConnect);
    connect(cancelButton_, &ClickLabel::clicked, [this] { ReturnToMainMenu(*this); });
}
