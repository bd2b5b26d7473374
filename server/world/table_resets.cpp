// Returning world table entries to their empty state.
#include "server/world/table_resets.h"

#include <utility>

#include "server/world/world.h"

namespace {
// Puts world table entries back to their defaults, one entry at a time or a whole table by looping
// over the single-entry routine. ResetSlot goes further: after emptying the slot it calls the
// routine held here, if SetSlotRowClearer has stored one. The holder is a function-local static,
// so it is built on first use and can be set at any point of start-up.
std::function<void(int)>& SlotRowClearer() {
    static std::function<void(int)> clearer;
    return clearer;
}
}  // namespace

void SetSlotRowClearer(std::function<void(int slot)> clearer) {
    SlotRowClearer() = std::move(clearer);
}

void ResetDoorStates() {
    for (DoorState& state : DoorStates) {
        state = DoorState{};
    }
}

void ResetClassTable() {
    // Starts at 0 and keeps the table's size; MaxClasses is not changed either.
    for (int i = 0; i < Classes.Size(); ++i) {
        Classes[i] = ClassEntry{};
    }
}

// Fields are reset one by one, so a field added to AccountRecord must be added here too, or it
// carries over to the slot's next user.
void ResetSlot(int slot) {
    AccountRecord& account = Accounts[slot];
    account.Login = "";
    account.Password.clear();
    for (int c = 1; c <= CharsPerAccount; ++c) {
        ResetCharacter(slot, c);
    }
    account.RecvBuffer.Clear();
    account.CharNum = 0;
    account.InGame = false;
    account.LastStrikeAt = 0;
    account.FloodWindowStart = 0;
    account.FloodBytes = 0;
    account.FloodPackets = 0;
    account.PartnerSlot = 0;
    account.Partnered = 0;
    account.TargetKind = TargetKindPlayer;
    account.TargetSlot = 0;
    account.JustCast = 0;
    account.InviteSent = 0;
    account.AwaitingMap = 0;
    // Runs last, so the routine finds the slot already empty; with none set, the reset is complete
    // without it.
    if (SlotRowClearer()) {
        SlotRowClearer()(slot);
    }
}

void ResetCharacter(int slot, int charNum) {
    Accounts[slot].Chars[charNum] = CharacterRecord{};
}

void ResetItemEntry(int item) {
    Items[item] = ItemEntry{};
}

void ResetItemTable() {
    // Entry 0 exists in Items but is not touched here; the NPC table loop leaves its entry 0 alone
    // in the same way.
    for (int i = 1; i <= ItemCount; ++i) {
        ResetItemEntry(i);
    }
}

void ResetNpcEntry(int npc) {
    Npcs[npc] = NpcEntry{};
}

void ResetNpcTable() {
    for (int i = 1; i <= NpcCount; ++i) {
        ResetNpcEntry(i);
    }
}

void ResetShopEntry(int shop) {
    Shops[shop] = ShopEntry{};
}

void ResetShopTable() {
    for (int i = 1; i <= ShopCount; ++i) {
        ResetShopEntry(i);
    }
}

void ResetSpellEntry(int spell) {
    Spells[spell] = SpellEntry{};
}

void ResetSpellTable() {
    for (int i = 1; i <= SpellCount; ++i) {
        ResetSpellEntry(i);
    }
}

void ResetMapRecord(int map) {
    Maps[map] = MapRecord{};
    // Kept in a table of its own, so assigning a blank MapRecord would not clear it.
    MapOccupied[map] = 0;
}

void ResetMapTable() {
    for (int m = 1; m <= MapCount; ++m) {
        ResetMapRecord(m);
    }
}

// The slot comes before the map here, while the table is indexed [map][slot]; both are ints, so
// swapped arguments would still compile.
void ResetMapItem(int itemSlot, int map) {
    MapItems[map][itemSlot] = MapItem{};
}

void ResetMapItemTable() {
    for (int m = 1; m <= MapCount; ++m) {
        for (int s = 1; s <= MapItemSlotCount; ++s) {
            ResetMapItem(s, m);
        }
    }
}

void ResetMapNpc(int npcSlot, int map) {
    MapNpcs[map][npcSlot] = MapNpc{};
}

void ResetMapNpcTable() {
    for (int m = 1; m <= MapCount; ++m) {
        for (int s = 1; s <= MapNpcSlotCount; ++s) {
            ResetMapNpc(s, m);
        }
    }
}
