// frmLogin: log in to an account.
#pragma once

#include "client/screens/credentials_window.h"

class LoginWindow : public CredentialsWindow {
    Q_OBJECT

  public:
    LoginWindow();
};

// The one LoginWindow, made the first time it is asked for (client/client_windows.h).
LoginWindow& frmLogin();
