// frmDeleteAccount: delete an account.
#pragma once

#include "client/screens/credentials_window.h"

class DeleteAccountWindow : public CredentialsWindow {
    Q_OBJECT

  public:
    DeleteAccountWindow();
};

// The one DeleteAccountWindow, made the first time it is asked for (client/client_windows.h).
DeleteAccountWindow& frmDeleteAccount();
