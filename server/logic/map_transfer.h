// Putting a character somewhere else and the exchange that gives its client the map's contents.
#pragma once

#include "common/game_constants.h"

inline bool IsMapNumber(int map) {
    return map >= 1 && map <= MapCount;
}
inline bool IsOnGrid(int x, int y) {
    return x >= 0 && x < MapWidth && y >= 0 && y < MapHeight;
}

// Puts the slot's character at (x, y) of map and sends "CHECKFORMAP": the departure from the old
// map is announced and movement is held off until the contents have been sent. Nothing happens
// unless the slot is in the world, map is 1..1000 and (x, y) lies on the grid.
void MovePlayerToMap(int slot, int map, int x, int y);

// The contents of the slot's current map: "MAPDATA" (when the client lacks the map), the ground
// items, the NPCs and the players, then "MAPDONE"; movement is served again from then on.
void SendMapTransfer(int slot, bool withMapData);
