// Moving a character to a map position, the shop sayings on leaving and joining a map, and the
// map contents that follow the client's answer.
#include "server/logic/map_transfer.h"

#include <string>

#include "server/connections/send_primitives.h"
#include "server/connections/server_messages.h"
#include "server/connections/slot_tests.h"
#include "server/logic/world_entry.h"
#include "server/world/slot_accessors.h"
#include "server/world/world.h"

namespace {

enum class ShopSaying { Join, Leave };

// "<shop> says, '<saying>'" to the slot, when the map has a shop with that saying.
void SayShopGreeting(int slot, int map, ShopSaying which) {
    const int shop = Maps[map].Shop;
    if (shop == 0) {
        return;
    }
    const ShopEntry& entry = Shops[shop];
    const std::string saying =
        which == ShopSaying::Join ? entry.JoinSay.Trimmed() : entry.LeaveSay.Trimmed();
    if (saying.empty()) {
        return;
    }
    SendSlotText(slot, entry.Name.Trimmed() + " says, '" + saying + "'", ColorWhite);
}

}  // namespace

void MovePlayerToMap(int slot, int map, int x, int y) {
    if (!IsSlotInGame(slot) || !IsMapNumber(map) || !IsOnGrid(x, y)) {
        return;
    }
    const int oldMap = GetCharMap(slot);
    const bool fromMap = IsMapNumber(oldMap);
    if (fromMap) {
        SayShopGreeting(slot, oldMap, ShopSaying::Leave);
        SendMapDepartureData(slot, oldMap);
    }
    SetCharMap(slot, map);
    SetCharX(slot, x);
    SetCharY(slot, y);
    SayShopGreeting(slot, map, ShopSaying::Join);
    if (fromMap && CountPlayersOnMap(oldMap) == 0) {
        MapOccupied[oldMap] = 0;
    }
    MapOccupied[map] = 1;
    Accounts[slot].AwaitingMap = 1;
    SendToSlot(slot, CheckForMapMessage(map));
}

void SendMapTransfer(int slot, bool withMapData) {
    const int map = GetCharMap(slot);
    if (!IsMapNumber(map)) {
        return;
    }
    if (withMapData) {
        SendMapContents(slot, map);
    }
    SendMapItemList(slot, map);
    SendMapNpcList(slot, map);
    SendMapArrivalData(slot);
    Accounts[slot].AwaitingMap = 0;
    SendToSlot(slot, MapDoneMessage());
}
