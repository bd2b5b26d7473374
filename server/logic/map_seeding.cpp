// Filling the maps with the items their item cells define.
#include "server/logic/map_seeding.h"

#include "server/logic/items.h"
#include "server/world/world.h"

// Walks the cells of a map and hands the item of each item cell to DropMapItem, which picks the
// ground slot; cells late in the walk place nothing once the ground slots are taken.
void SeedMapItems(int map) {
    if (map < 1 || map > MapCount) {
        return;
    }
    for (int y = 0; y < MapHeight; ++y) {
        for (int x = 0; x < MapWidth; ++x) {
            const MapTile& cell = Maps[map].Tile[x][y];
            if (cell.Type != TileItem) {
                continue;
            }
            Long value = cell.Arg2;
            // Contains is asked first so that a number outside the catalogue is not used as an
            // index.
            if (Items.Contains(cell.Arg1) && Items[cell.Arg1].Type == ItemTypeCurrency &&
                value < 1) {
                value = 1;
            }
            DropMapItem(cell.Arg1, value, map, x, y);
        }
    }
}

void SeedAllMapItems() {
    for (int map = 1; map <= MapCount; ++map) {
        SeedMapItems(map);
    }
}
