// Filling the maps at start-up. Nothing is placed until the item and NPC rules stand.
#include "server/logic/map_seeding.h"

// Will put the item of each item cell of the map on its ground.
void SeedMapItems(int) {}

void SeedAllMapItems() {}
