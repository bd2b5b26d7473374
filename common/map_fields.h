// The number fields of a map after its name and version, in the one order the map message uses
// in both directions (and the client's map cache after the version): the header, the cells row
// by row (x fastest), then the five NPC numbers. Each program's map record has these fields.
#pragma once

#include "common/game_constants.h"

// Calls visit(field) for each field in order; Record is a map record, const or not.
template <typename Record, typename Visit>
void VisitMapFieldsAfterVersion(Record& map, Visit&& visit) {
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
