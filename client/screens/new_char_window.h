// frmNewChar: create a character in the chosen slot.
#pragma once

#include "client/screens/account_window.h"

class QComboBox;
class QLabel;
class QRadioButton;

class NewCharWindow : public AccountWindow {
    Q_OBJECT

  public:
    NewCharWindow();

    QLineEdit* txtName;
    QComboBox* cmbClass;  // item k is class k
    QLabel* lblHP;
    QLabel* lblMP;
    QLabel* lblSP;
    QLabel* lblSTR;
    QLabel* lblDEF;
    QLabel* lblSPEED;
    QLabel* lblMAGI;
    QRadioButton* optMale;
    QRadioButton* optFemale;
};

// The one NewCharWindow, made the first time it is asked for (client/client_windows.h).
NewCharWindow& frmNewChar();
