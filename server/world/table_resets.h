// Reset routines that return world table entries to their empty state.
#pragma once

#include <functional>

void ResetDoorStates();
void ResetClassTable();
void ResetSlot(int slot);
void ResetCharacter(int slot, int charNum);
void ResetItemEntry(int item);
void ResetItemTable();
void ResetNpcEntry(int npc);
void ResetNpcTable();
void ResetShopEntry(int shop);
void ResetShopTable();
void ResetSpellEntry(int spell);
void ResetSpellTable();
void ResetMapRecord(int map);
void ResetMapTable();
void ResetMapItem(int itemSlot, int map);
void ResetMapItemTable();
void ResetMapNpc(int npcSlot, int map);
void ResetMapNpcTable();

// The console's player list keeps a row per slot; a slot reset empties that row. The console sets
// the routine that does it (the world itself knows no windows).
void SetSlotRowClearer(std::function<void(int slot)> clearer);
