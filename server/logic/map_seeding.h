// Filling the maps at start-up: the items that item cells define and the NPCs of every map.
#pragma once

// Puts the item of each item cell of the map on its ground, row by row, adding to what already
// lies there; a currency cell with no amount gives 1.
void SeedMapItems(int map);
void SeedAllMapItems();
void PlaceAllMapNpcs();
