// The number fields of a map after its name, in the one order that the map message and the map
// cache both use: the header, the cells row by row (x fastest), then the five NPC numbers.
#pragma once

#include "client/game/client_tables.h"

// Calls visit(field) for each field in order; Record is MapRecord or const MapRecord.
template <typename Record, typename Visit>
void VisitMapNumberFields(Record& map, Visit&& visit) {
    visit(map.MapVersion);
    visit(map.Moral);
    visit(map.Up);
    visit(map.Down);
    visit(map.Left);
    visit(map.Right);
    visit(map.Music);
    visit(map.BootMap);
    visit(map.BootX);
    visit(map.BootY);
    visit(map.Shop);
    for (int y = 0; y < MapHeight; ++y) {
        for (int x = 0; x < MapWidth; ++x) {
            auto& tile = map.Tile[x][y];
            visit(tile.Ground);
            visit(tile.Mask);
            visit(tile.Anim);
            visit(tile.Fringe);
            visit(tile.Type);
            visit(tile.Arg1);
            visit(tile.Arg2);
            visit(tile.Arg3);
        }
    }
    for (int n = 1; n <= MapNpcSlotCount; ++n) {
        visit(map.Npc[n]);
    }
}
