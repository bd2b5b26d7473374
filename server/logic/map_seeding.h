// Filling the maps: the items that item cells define and the NPCs of every map.
#pragma once

// Puts the item of each item cell of the map on its ground, row by row, adding to what already
// lies there; a currency cell with no amount gives 1.
void SeedMapItems(int map);
// Seeds maps 1 to 1000 in order, as start-up does.
void SeedAllMapItems();
void PlaceAllMapNpcs();
