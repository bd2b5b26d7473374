// frmFixItem: has one inventory item repaired at a shop that fixes items.
#pragma once

#include <string>

#include "client/view/game_dialog.h"

class QComboBox;

// The line of inventory slot invSlot (1 to 50) in the slot list: "Unused Slot" without an item,
// else the slot number, ": " and the item's name.
std::string FixItemLine(int invSlot);

class FixItemDialog : public GameDialog {
  public:
    // Fills the slot list from the local player's inventory as it is now, the first line chosen.
    FixItemDialog();

    QComboBox* cmbItem;
    ClickLabel* lblFix;     // asks for the repair; the window stays
    ClickLabel* lblCancel;  // closes it
};

// Shows frmFixItem modally; returns when it closes.
void ShowFixItemDialog();
// Closes the open frmFixItem, if one is open.
void CloseFixItemWindow();
