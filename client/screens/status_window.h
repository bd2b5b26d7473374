// frmSendGetData: the status window that covers every wait, one centred line of text.
#pragma once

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
