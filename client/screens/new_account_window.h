// frmNewAccount: create an account.
#pragma once

#include "client/screens/credentials_window.h"

class NewAccountWindow : public CredentialsWindow {
    Q_OBJECT

  public:
    NewAccountWindow();
};

// The one NewAccountWindow, made the first time it is asked for (client/client_windows.h).
NewAccountWindow& frmNewAccount();
