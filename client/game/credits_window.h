// frmCredits: who made the game.
#pragma once

#include "client/game/account_window.h"

class CreditsWindow : public AccountWindow {
    Q_OBJECT

  public:
    CreditsWindow();
};
