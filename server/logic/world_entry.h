// Entering and leaving the world.
#pragma once

// Takes the logged-in slot's chosen character (CharNum) into the world and onto its saved place.
void EnterWorld(int slot);

// Takes the slot's character out of the world when it is in it (saved, announced) and empties the
// slot in every case.
void ExitWorld(int slot);

// The slots in the world whose character stands on map.
int CountPlayersOnMap(int map);
