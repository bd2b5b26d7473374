// frmTraining: spends the player's stat points, one a click.
#pragma once

#include "client/view/game_dialog.h"

class QComboBox;

// The stats a point can go to, by their place in the list.
enum StatKind {
    StatKindStrength = 0,
    StatKindDefense = 1,
    StatKindMagic = 2,
    StatKindSpeed = 3,
};

class TrainingDialog : public GameDialog {
  public:
    TrainingDialog();

    QComboBox* cmbStat;
    ClickLabel* lblTrain;   // sends one point; the window stays for the next
    ClickLabel* lblCancel;  // closes it
};

// Shows frmTraining modally; returns when it closes.
void ShowTrainingDialog();
