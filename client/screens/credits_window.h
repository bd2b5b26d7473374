// frmCredits: who made the game.
#pragma once

#include "client/screens/account_window.h"

class CreditsWindow : public AccountWindow {
    Q_OBJECT

  public:
    CreditsWindow();
};
