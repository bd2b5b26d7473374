// frmMainMenu: the first screen, leading to the account screens and the credits.
#pragma once

#include "client/screens/account_window.h"

class MainMenuWindow : public AccountWindow {
    Q_OBJECT

  public:
    MainMenuWindow();
};

// The one MainMenuWindow, made the first time it is asked for (client/client_windows.h).
MainMenuWindow& frmMainMenu();
