// frmNewAccount: create an account.
#pragma once

#include "client/screens/credentials_window.h"

class NewAccountWindow : public CredentialsWindow {
    Q_OBJECT

  public:
    NewAccountWindow();
};
