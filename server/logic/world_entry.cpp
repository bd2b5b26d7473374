// Entering and leaving the world. For now entering only puts the character on its saved place and
// leaving only takes it off its map before the slot is emptied; the announcements, the catalogues
// and the save come with the full entry and exit.
#include "server/logic/world_entry.h"

#include "server/connections/send_primitives.h"
#include "server/connections/server_messages.h"
#include "server/connections/slot_tests.h"
#include "server/logic/map_transfer.h"
#include "server/world/slot_accessors.h"
#include "server/world/table_resets.h"
#include "server/world/world.h"

void EnterWorld(int slot) {
    Accounts[slot].InGame = true;
    SendToSlot(slot, LoginOkMessage(slot));
    MovePlayerToMap(slot, GetCharMap(slot), GetCharX(slot), GetCharY(slot));
    SendToSlot(slot, InGameMessage());
}

void ExitWorld(int slot) {
    // The flag, not the socket: a peer that has gone still leaves its map.
    if (Accounts[slot].InGame) {
        Accounts[slot].InGame = false;
        const int map = GetCharMap(slot);
        if (MapOccupied.Contains(map) && CountPlayersOnMap(map) == 0) {
            MapOccupied[map] = 0;
        }
    }
    ResetSlot(slot);
}

int CountPlayersOnMap(int map) {
    int count = 0;
    for (int slot = 1; slot <= SlotCount; ++slot) {
        if (IsSlotInGame(slot) && GetCharMap(slot) == map) {
            ++count;
        }
    }
    return count;
}
