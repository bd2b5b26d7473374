// Entering and leaving the world. Leaving only empties the slot until the world rules stand.
#include "server/logic/world_entry.h"

#include "server/world/table_resets.h"

void ExitWorld(int slot) {
    ResetSlot(slot);
}
