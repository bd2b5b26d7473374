// Live NPCs of the maps: placing them, their steps and turns, their vitals, and the respawn of a
// map by an administrator.
#include "server/logic/npc_placement.h"

#include <string>

#include "server/connections/send_primitives.h"
#include "server/connections/server_messages.h"
#include "server/connections/slot_tests.h"
#include "server/logic/items.h"
#include "server/logic/map_seeding.h"
#include "server/logic/map_transfer.h"
#include "server/logic/random_source.h"
#include "server/world/server_logs.h"
#include "server/world/slot_accessors.h"
#include "server/world/table_resets.h"
#include "server/world/world.h"

namespace {

// Fills the live NPC slots of a map from the NPC numbers in its map record, and moves and turns
// those NPCs while telling the map. PlaceMapNpc gives an NPC full vitals and a cell from
// PickSpawnCell before announcing it. NpcStepAllowed only answers whether a step is possible and
// StepNpc only carries it out, so a caller has to ask the first before calling the second.
// HandleMapRespawn empties the ground, seeds it again and places the NPCs anew.
constexpr int PlacementTries = 100;

bool IsNpcSlot(int mapNpcSlot) {
    return mapNpcSlot >= 1 && mapNpcSlot <= MapNpcSlotCount;
}

bool IsDirection(int dir) {
    return dir >= DirUp && dir <= DirRight;
}

// Null for a number outside the catalogue, which the functions for full vitals and regeneration
// below turn into 0.
const NpcEntry* CatalogueNpc(int npcNum) {
    return npcNum >= 1 && npcNum <= NpcCount ? &Npcs[npcNum] : nullptr;
}

// Looks at the tile type alone, not at who stands there, and does not check the range, so x and y
// must lie on the grid.
bool IsWalkable(int map, int x, int y) {
    return Maps[map].Tile[x][y].Type == TileWalkable;
}

// A random walkable cell, else the last walkable cell of a row-by-row scan; false when the map
// has none.
bool PickSpawnCell(int map, int& x, int& y) {
    // Random tries keep the placement spread out; the full scan below is needed only when walkable
    // cells are so rare that all the tries miss.
    for (int attempt = 0; attempt < PlacementTries; ++attempt) {
        const int tryX = RandomBelow(MapWidth);
        const int tryY = RandomBelow(MapHeight);
        if (IsWalkable(map, tryX, tryY)) {
            x = tryX;
            y = tryY;
            return true;
        }
    }
    // The scan does not stop at a hit, so each walkable cell overwrites the one before and the
    // last remains. Without any, x and y keep the caller's values.
    bool found = false;
    for (int scanY = 0; scanY < MapHeight; ++scanY) {
        for (int scanX = 0; scanX < MapWidth; ++scanX) {
            if (IsWalkable(map, scanX, scanY)) {
                x = scanX;
                y = scanY;
                found = true;
            }
        }
    }
    return found;
}

}  // namespace

Long NpcFullHP(int npcNum) {
    const NpcEntry* e = CatalogueNpc(npcNum);
    // STR 20 and DEF 15 give 300 HP. The cast comes before the multiplication so that the product
    // is formed as a Long.
    return e == nullptr ? 0 : static_cast<Long>(e->STR) * e->DEF;
}

Long NpcFullMP(int npcNum) {
    const NpcEntry* e = CatalogueNpc(npcNum);
    return e == nullptr ? 0 : e->MAGI * 2;
}

Long NpcFullSP(int npcNum) {
    const NpcEntry* e = CatalogueNpc(npcNum);
    return e == nullptr ? 0 : e->SPEED * 2;
}

Long NpcHPRegenStep(int npcNum) {
    const NpcEntry* e = CatalogueNpc(npcNum);
    if (e == nullptr) {
        return 0;
    }
    // Whole-number division: DEF 10 gives 3, while DEF 2 would give 0 and is raised to 1, so that
    // every NPC of the catalogue regains something.
    return e->DEF / 3 < 1 ? 1 : e->DEF / 3;
}

void PlaceMapNpc(int mapNpcSlot, int map) {
    if (!IsNpcSlot(mapNpcSlot) || !IsMapNumber(map)) {
        return;
    }
    const int n = Maps[map].Npc[mapNpcSlot];
    // A map slot without an NPC is left as it is; this function does not clear one that was live
    // before.
    if (n == 0) {
        return;
    }
    MapNpc& npc = MapNpcs[map][mapNpcSlot];
    npc.Num = static_cast<Integer>(n);
    npc.TargetSlot = 0;
    npc.HP = NpcFullHP(n);
    npc.MP = NpcFullMP(n);
    npc.SP = NpcFullSP(n);
    npc.Dir = static_cast<Integer>(RandomBelow(4));
    int x = 0;
    int y = 0;
    if (!PickSpawnCell(map, x, y)) {
        return;
    }
    npc.X = static_cast<Byte>(x);
    npc.Y = static_cast<Byte>(y);
    // Sent last, once number, vitals and cell are all in the record the message is made from.
    SendToMap(map, SpawnNpcMessage(map, mapNpcSlot));
}

void PlaceMapNpcs(int map) {
    for (int mapNpcSlot = 1; mapNpcSlot <= MapNpcSlotCount; ++mapNpcSlot) {
        PlaceMapNpc(mapNpcSlot, map);
    }
}

void PlaceAllMapNpcs() {
    for (int map = 1; map <= MapCount; ++map) {
        PlaceMapNpcs(map);
    }
}

bool NpcStepAllowed(int map, int mapNpcSlot, int dir) {
    if (!IsMapNumber(map) || !IsNpcSlot(mapNpcSlot) || !IsDirection(dir)) {
        return false;
    }
    const MapNpc& npc = MapNpcs[map][mapNpcSlot];
    int x = npc.X;
    int y = npc.Y;
    // Each direction tests the edge before moving, so the coordinates stay on the grid and can
    // index the tiles below. At y 0, for example, a step up is refused at once.
    switch (dir) {
        case DirUp:
            if (y <= 0) {
                return false;
            }
            --y;
            break;
        case DirDown:
            if (y >= MapHeight - 1) {
                return false;
            }
            ++y;
            break;
        case DirLeft:
            if (x <= 0) {
                return false;
            }
            --x;
            break;
        default:
            if (x >= MapWidth - 1) {
                return false;
            }
            ++x;
            break;
    }
    const Byte type = Maps[map].Tile[x][y].Type;
    // Wider than the choice of a spawn cell: an NPC may walk over an item cell but is not placed
    // on one. All other types stop it, key doors included, whether open or not.
    if (type != TileWalkable && type != TileItem) {
        return false;
    }
    for (int slot = 1; slot <= SlotCount; ++slot) {
        if (IsSlotInGame(slot) && GetCharMap(slot) == map && GetCharX(slot) == x &&
            GetCharY(slot) == y) {
            return false;
        }
    }
    for (int other = 1; other <= MapNpcSlotCount; ++other) {
        const MapNpc& o = MapNpcs[map][other];
        // The NPC itself is passed over, and so are slots with no NPC, whose leftover coordinates
        // would otherwise block a cell.
        if (other != mapNpcSlot && o.Num > 0 && o.X == x && o.Y == y) {
            return false;
        }
    }
    return true;
}

void StepNpc(int map, int mapNpcSlot, int dir, int movement) {
    if (!IsMapNumber(map) || !IsNpcSlot(mapNpcSlot) || !IsDirection(dir) ||
        (movement != MovementWalking && movement != MovementRunning)) {
        return;
    }
    MapNpc& npc = MapNpcs[map][mapNpcSlot];
    npc.Dir = static_cast<Integer>(dir);
    // Neither edges nor occupants are checked here. X and Y are bytes, so a step up from 0 would
    // wrap round to a large number; NpcStepAllowed must have agreed to the step.
    switch (dir) {
        case DirUp:
            --npc.Y;
            break;
        case DirDown:
            ++npc.Y;
            break;
        case DirLeft:
            --npc.X;
            break;
        default:
            ++npc.X;
            break;
    }
    SendToMap(map, NpcMoveMessage(map, mapNpcSlot, movement));
}

void TurnNpc(int map, int mapNpcSlot, int dir) {
    if (!IsMapNumber(map) || !IsNpcSlot(mapNpcSlot) || !IsDirection(dir)) {
        return;
    }
    MapNpcs[map][mapNpcSlot].Dir = static_cast<Integer>(dir);
    SendToMap(map, NpcDirMessage(map, mapNpcSlot));
}

// The access gate of the dispatcher has already booted anybody below game master.
void HandleMapRespawn(int slot) {
    const int map = GetCharMap(slot);
    if (!IsMapNumber(map)) {
        return;
    }
    // The ground has to be emptied before seeding, because SeedMapItems adds to what lies there
    // and would otherwise double the items.
    for (int itemSlot = 1; itemSlot <= MapItemSlotCount; ++itemSlot) {
        const MapItem& item = MapItems[map][itemSlot];
        // The old cell is read before ResetMapItem clears the record, so the message that empties
        // the slot still names the place where the item lay.
        SetMapItem(itemSlot, 0, 0, 0, map, item.X, item.Y);
        ResetMapItem(itemSlot, map);
    }
    SeedMapItems(map);
    // Also replaces NPCs that are still alive: each defined slot starts again with full vitals, no
    // target and a new cell.
    PlaceMapNpcs(map);
    SendSlotText(slot, "Map respawned.", ColorBlue);
    AppendLogLine(GetCharName(slot) + " has respawned map #" + std::to_string(map), AdminLog);
}
