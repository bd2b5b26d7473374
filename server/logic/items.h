// Items between a character's inventory and the ground of its map: giving and taking, putting on
// the ground, picking up and dropping, and using an item.
#pragma once

#include "common/game_constants.h"

// Boot reasons of the item requests.
inline constexpr char InvalidInvNum[] = "Invalid InvNum";
inline constexpr char ItemAmountModification[] = "Item ammount modification";
inline constexpr char ZeroCurrencyDrop[] = "Trying to drop 0 ammount of currency";

// Gives an item: a currency joins the stack already carried, anything else takes the first empty
// slot; equipment arrives at full durability. A full inventory only tells the player.
void AddInventoryItem(int slot, int itemNum, Long value);
// Takes amount of a currency, or one piece of any other item (the worn copy first); nothing when
// the item is not carried.
void RemoveInventoryItem(int slot, int itemNum, Long amount);

// Writes one ground slot of the map and announces it ("SPAWNITEM"); item 0 empties it.
void SetMapItem(int mapItemSlot, int itemNum, Long value, Long dur, int map, int x, int y);
// Puts an item, equipment at full durability, into the map's first free ground slot; lost
// silently when all are taken.
void DropMapItem(int itemNum, Long value, int map, int x, int y);

// The lowest ground item under the character goes into its inventory.
void PickUpMapItem(int slot);
// Puts the inventory slot's item under the character: amount of a currency stack (the whole stack
// when amount is not less than it), or the one piece with its remaining durability.
void DropInventorySlot(int slot, int invSlot, Long amount);

// Clears each worn slot whose inventory slot no longer holds an item of the worn kind.
void ValidateWornSlots(int slot);

void HandleUseItem(int slot, Long invSlot);
void HandleMapGetItem(int slot);
void HandleMapDropItem(int slot, Long invSlot, Long amount);
