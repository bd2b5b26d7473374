// frmDeleteAccount: delete an account.
#pragma once

#include "client/screens/credentials_window.h"

class DeleteAccountWindow : public CredentialsWindow {
    Q_OBJECT

  public:
    DeleteAccountWindow();
};
