// Item requests. Not handled yet.
#include "server/logic/items.h"

void HandleUseItem(int, Long) {}
void HandleMapGetItem(int) {}
void HandleMapDropItem(int, Long, Long) {}

// Will take the item out of the inventory, emptying its worn slot.
void RemoveInventoryItem(int, int, Long) {}
// Will write the ground slot and send "SPAWNITEM".
void SetMapItem(int, int, Long, Long, int, int, int) {}
// Will put the item into the map's first free ground slot.
void DropMapItem(int, Long, int, int, int) {}
// Will put the inventory slot's item on the ground under the character.
void DropInventorySlot(int, int, Long) {}
