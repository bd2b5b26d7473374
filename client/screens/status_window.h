// frmSendGetData: the status window that covers every wait, one centred line of text.
#pragma once

#include <string_view>

#include "client/screens/account_window.h"

class QLabel;

class StatusWindow : public AccountWindow {
    Q_OBJECT

  public:
    StatusWindow();

    QLabel* lblStatus;

  protected:
    // The window sees every key first: Esc ends the program.
    void keyPressEvent(QKeyEvent* event) override;
};

// The one StatusWindow, made the first time it is asked for (client/client_windows.h).
StatusWindow& frmSendGetData();

// The line of the status window.
void ShowStatusText(std::string_view text);
