// Opening the key doors of a map.
#pragma once

// Opens the key door at (x, y) of map: the door state and its stamp, "MAPKEY" and the notice to
// everyone on the map.
void OpenKeyDoor(int map, int x, int y);
