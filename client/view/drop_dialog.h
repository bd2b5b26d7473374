// frmDrop: how much of a currency item to drop on the map.
#pragma once

#include <optional>
#include <string_view>

#include "client/view/game_dialog.h"
#include "common/game_constants.h"

class QLineEdit;
class QPushButton;

// The amount an Ok with this text drops: the text's leading number rounded half to even, when it
// is at least 1 and fits 32 bits; empty when Ok must send nothing.
std::optional<Long> DropAmountOf(std::string_view text);

class DropDialog : public GameDialog {
  public:
    // Drops from the local player's inventory slot invSlot (1 to 50).
    explicit DropDialog(int invSlot);

    QLabel* lblName;
    QLineEdit* txtDrop;
    QPushButton* cmdOk;
    QPushButton* cmdCancel;

  private:
    void OnOk();

    int invSlot_;
};

// Shows frmDrop modally for that inventory slot; returns when it closes.
void ShowDropDialog(int invSlot);
