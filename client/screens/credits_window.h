// frmCredits: who made the game.
#pragma once

#include "client/screens/account_window.h"

class CreditsWindow : public AccountWindow {
    Q_OBJECT

  public:
    CreditsWindow();
};

// The one CreditsWindow, made the first time it is asked for (client/client_windows.h).
CreditsWindow& frmCredits();
