// frmChars: the account's three character slots.
#pragma once

#include "client/screens/account_window.h"

class QListWidget;

class CharsWindow : public AccountWindow {
    Q_OBJECT

  public:
    CharsWindow();

    QListWidget* lstChars;  // line k is character slot k + 1
};

// The one CharsWindow, made the first time it is asked for (client/client_windows.h).
CharsWindow& frmChars();
