// Placing the live NPCs of a map.
#pragma once

void HandleMapRespawn(int slot);

// Gives every NPC slot of the map that names a catalogue NPC a new live NPC with full vitals on a
// random walkable cell, announced with "SPAWNNPC".
void PlaceMapNpcs(int map);
