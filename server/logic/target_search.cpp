// Target search: what stands or lies on the clicked cell of the sender's map.
#include "server/logic/target_search.h"

#include <string>

#include "server/connections/send_primitives.h"
#include "server/connections/slot_tests.h"
#include "server/logic/map_transfer.h"
#include "server/world/slot_accessors.h"
#include "server/world/world.h"

namespace {

// Resolves a click on a map cell into a message and, for a player or an NPC, a new target in the
// sender's account slot. HandleSearch validates the click, then tries players, ground items and
// NPCs in that order and stops at the first find. A named item leaves the earlier target in place,
// and so does an empty cell, which also sends nothing.
struct Hint {
    const char* text;
    int color;
};

// How the clicked player's level compares with the sender's.
Hint CompareLevels(int own, int other) {
    // The tests run from the strongest opponent down, each relying on those before it. For a
    // sender of level 10 the bands are 15 and up, 11 to 14, exactly 10, 6 to 9, and 5 or less.
    if (other >= own + 5) {
        return {"You wouldn't stand a chance.", ColorLightRed};
    }
    if (other > own) {
        return {"This one seems to have an advantage over you.", ColorLightYellow};
    }
    if (other == own) {
        return {"This would be an even fight.", ColorBrightWhite};
    }
    if (other > own - 5) {
        return {"You would have an advantage over that player.", ColorLightYellow};
    }
    return {"You could slaughter that player.", ColorLightBlue};
}

// The slot number means nothing without the kind: it counts players for one and the map's NPC
// slots for the other, so both are written together.
void SetTarget(int slot, int kind, int targetSlot) {
    Accounts[slot].TargetKind = static_cast<Byte>(kind);
    Accounts[slot].TargetSlot = static_cast<Byte>(targetSlot);
}

// The lowest slot wins when several players share the cell. The sender is not excluded, so a click
// on one's own cell targets oneself.
bool TargetPlayerAt(int slot, int map, int x, int y) {
    for (int player = 1; player <= SlotCount; ++player) {
        if (!IsSlotInGame(player) || GetCharMap(player) != map || GetCharX(player) != x ||
            GetCharY(player) != y) {
            continue;
        }
        const Hint hint = CompareLevels(GetCharLevel(slot), GetCharLevel(player));
        SendSlotText(slot, hint.text, hint.color);
        SetTarget(slot, TargetKindPlayer, player);
        SendSlotText(slot, "Your target is now " + GetCharName(player) + ".", ColorLightYellow);
        return true;
    }
    return false;
}

bool NameItemAt(int slot, int map, int x, int y) {
    for (const MapItem& item : MapItems[map]) {
        if (item.Num != 0 && item.X == x && item.Y == y) {
            SendSlotText(slot, "You see a " + Items[item.Num].Name.Trimmed() + ".",
                         ColorLightYellow);
            return true;
        }
    }
    return false;
}

void TargetNpcAt(int slot, int map, int x, int y) {
    for (int npcSlot = 1; npcSlot <= MapNpcSlotCount; ++npcSlot) {
        const MapNpc& npc = MapNpcs[map][npcSlot];
        // The range test on Num skips empty slots and keeps the Npcs lookup below inside its
        // table.
        if (npc.Num >= 1 && npc.Num <= NpcCount && npc.X == x && npc.Y == y) {
            SetTarget(slot, TargetKindNpc, npcSlot);
            SendSlotText(slot, "Your target is now a " + Npcs[npc.Num].Name.Trimmed() + ".",
                         ColorLightYellow);
            return;
        }
    }
}

}  // namespace

void HandleSearch(int slot, Long x, Long y) {
    const int map = GetCharMap(slot);
    // The map view shows the whole map, so a click names a cell of the grid.
    if (!IsSlotInGame(slot) || !IsMapNumber(map) || x < 0 || x >= MapWidth || y < 0 ||
        y >= MapHeight) {
        return;
    }
    const int cellX = static_cast<int>(x);
    const int cellY = static_cast<int>(y);
    // An item lying on an NPC's cell ends the search here, so that NPC cannot be targeted until
    // the item is gone.
    if (TargetPlayerAt(slot, map, cellX, cellY) || NameItemAt(slot, map, cellX, cellY)) {
        return;
    }
    TargetNpcAt(slot, map, cellX, cellY);
}
