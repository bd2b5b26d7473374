// Filling the maps at start-up: the items that item cells define and the NPCs of every map.
#pragma once

void SeedAllMapItems();
void PlaceAllMapNpcs();
