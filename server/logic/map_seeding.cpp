// Filling the maps at start-up. Nothing is placed until the item and NPC rules stand.
#include "server/logic/map_seeding.h"

void SeedAllMapItems() {}

void PlaceAllMapNpcs() {}
