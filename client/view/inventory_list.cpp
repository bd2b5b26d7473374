// The inventory list.
#include "client/view/inventory_list.h"

#include <QListWidget>

#include "client/view/game_window.h"
#include "client/view/widget_text.h"
#include "client/world/client_tables.h"
#include "client/world/player_accessors.h"
#include "common/game_constants.h"

namespace {

// Turns the local player's inventory into list text. FillInventoryList adds one InventoryLine per
// slot in slot order, empty slots included, so row r always stands for slot r + 1.
constexpr char FreeInventoryLine[] = "<free inventory slot>";

// The four equipment fields hold inventory slot numbers, not item numbers, so they are compared
// with invSlot.
bool WornIn(const KnownPlayer& player, int invSlot) {
    return player.ArmorSlot == invSlot || player.WeaponSlot == invSlot ||
           player.HelmetSlot == invSlot || player.ShieldSlot == invSlot;
}

}  // namespace

std::string InventoryLine(int invSlot) {
    if (!LocalPlayerKnown()) {
        return FreeInventoryLine;
    }
    const KnownPlayer& player = KnownPlayers[LocalPlayerIndex];
    const InventorySlot& slot = player.Inv[invSlot];
    if (slot.Num < 1) {
        return FreeInventoryLine;
    }
    const ItemEntry& item = Items[slot.Num];
    std::string line = std::to_string(invSlot) + ": " + item.Name.Trimmed();
    // Currency is tested first, so it shows its amount and never the worn mark: slot 3 holding 250
    // Gold reads "3: Gold (250)".
    if (item.Type == ItemTypeCurrency) {
        line += " (" + std::to_string(slot.Value) + ")";
    } else if (WornIn(player, invSlot)) {
        line += " (worn)";
    }
    return line;
}

void FillInventoryList() {
    QListWidget& list = *frmVelmar().lstInv;
    list.clear();
    for (int invSlot = 1; invSlot <= InventorySize; ++invSlot) {
        list.addItem(WidgetText(InventoryLine(invSlot)));
    }
    list.setCurrentRow(0);
}
