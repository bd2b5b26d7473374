// Entering and leaving the world.
#pragma once

// Takes the logged-in slot's chosen character (CharNum) into the world: the announcement, the
// console row, everything the client needs, the character onto its saved place, the greeting;
// then the log line, the caption and the name list.
void EnterWorld(int slot);

// Takes the slot's character out of the world when it is in it (party ended, saved at the map's
// boot place, departure announced) and empties the slot in every case.
void ExitWorld(int slot);

// The slots in the world whose character stands on map.
int CountPlayersOnMap(int map);
