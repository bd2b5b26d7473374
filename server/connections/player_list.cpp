// Filling a slot's row of the console's player list.
#include "server/connections/player_list.h"

#include <utility>

#include "server/world/slot_accessors.h"

namespace {
// The function-local static is built on the first call, so a writer can be installed at any point
// of program start.
std::function<void(int, const PlayerRow&)>& RowWriter() {
    static std::function<void(int, const PlayerRow&)> writer;
    return writer;
}
}  // namespace

void SetPlayerRowWriter(std::function<void(int slot, const PlayerRow& row)> writer) {
    RowWriter() = std::move(writer);
}

void ShowPlayerInList(int slot) {
    // Calling an empty std::function would throw, so without a writer nothing happens.
    if (slot < 1 || slot > SlotCount || !RowWriter()) {
        return;
    }
    RowWriter()(slot, PlayerRow{GetSlotIP(slot), GetAccountLogin(slot), GetCharName(slot)});
}
