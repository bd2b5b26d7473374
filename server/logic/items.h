// Using, picking up and dropping items.
#pragma once

#include "common/game_constants.h"

// Takes amount of a currency, or one piece of any other item (the worn copy first); nothing when
// the item is not carried.
void RemoveInventoryItem(int slot, int itemNum, Long amount);
// Writes one ground slot of the map and announces it ("SPAWNITEM"); item 0 empties it.
void SetMapItem(int mapItemSlot, int itemNum, Long value, Long dur, int map, int x, int y);
// Puts an item, equipment at full durability, into the map's first free ground slot; lost
// silently when all are taken.
void DropMapItem(int itemNum, Long value, int map, int x, int y);
// Puts the inventory slot's item under the character: amount of a currency stack (the whole stack
// when amount is not less than it), or the one piece with its remaining durability.
void DropInventorySlot(int slot, int invSlot, Long amount);

void HandleUseItem(int slot, Long invSlot);
void HandleMapGetItem(int slot);
void HandleMapDropItem(int slot, Long invSlot, Long amount);
