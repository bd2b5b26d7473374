// Movement requests: steps with their edges, warps and key-open cells, turns, and the answer that
// ends a map transfer.
#include "server/logic/movement.h"

#include <cstdint>

#include "common/ascii_case.h"
#include "common/ticks.h"
#include "server/connections/player_connections.h"
#include "server/connections/send_primitives.h"
#include "server/connections/server_messages.h"
#include "server/connections/slot_tests.h"
#include "server/logic/key_doors.h"
#include "server/logic/map_transfer.h"
#include "server/world/slot_accessors.h"
#include "server/world/world.h"

namespace {

bool IsDirection(Long dir) {
    return dir >= DirUp && dir <= DirRight;
}

bool IsMovement(Long movement) {
    return movement == MovementWalking || movement == MovementRunning;
}

// Measured on the wrapping tick, so that a cast just before the tick turns negative does not hold
// the player for weeks.
bool WithinCastLock(std::int32_t now, std::int32_t stamp) {
    return static_cast<std::uint32_t>(now) - static_cast<std::uint32_t>(stamp) <=
           static_cast<std::uint32_t>(CastLockMs);
}

// The cell at (x, y) of map, or none off the grid.
MapTile* CellAt(int map, int x, int y) {
    if (x < 0 || x >= MapWidth || y < 0 || y >= MapHeight) {
        return nullptr;
    }
    return &Maps[map].Tile[x][y];
}

bool AllowsStep(int map, int x, int y) {
    const MapTile* cell = CellAt(map, x, y);
    if (cell == nullptr || cell->Type == TileBlocked) {
        return false;
    }
    return cell->Type != TileKey || DoorStates[map].DoorOpened[x][y] == 1;
}

// At the edge the step leaves the map: true when the map has a neighbour on that side, which the
// character then enters on the facing edge.
bool CrossEdge(int slot, int dir, int x, int y) {
    const MapRecord& map = Maps[GetCharMap(slot)];
    int link = 0;
    switch (dir) {
        case DirUp:
            link = map.Up;
            y = MapHeight - 1;
            break;
        case DirDown:
            link = map.Down;
            y = 0;
            break;
        case DirLeft:
            link = map.Left;
            x = MapWidth - 1;
            break;
        case DirRight:
            link = map.Right;
            x = 0;
            break;
    }
    if (link < 1) {
        return false;
    }
    MovePlayerToMap(slot, link, x, y);
    return true;
}

bool AtEdge(int dir, int x, int y) {
    switch (dir) {
        case DirUp:
            return y == 0;
        case DirDown:
            return y == MapHeight - 1;
        case DirLeft:
            return x == 0;
        case DirRight:
            return x == MapWidth - 1;
    }
    return false;
}

// A step inside the map, shown to the others there.
bool StepWithinMap(int slot, int dir, int movement) {
    const int map = GetCharMap(slot);
    int x = GetCharX(slot);
    int y = GetCharY(slot);
    x += dir == DirRight ? 1 : dir == DirLeft ? -1 : 0;
    y += dir == DirDown ? 1 : dir == DirUp ? -1 : 0;
    if (!AllowsStep(map, x, y)) {
        return false;
    }
    SetCharX(slot, x);
    SetCharY(slot, y);
    SendToMapExcept(slot, map, PlayerMoveMessage(slot, movement));
    return true;
}

// A warp cell under the character sends it on; a warp arriving on another warp goes no further.
bool FollowWarp(int slot) {
    const MapTile* cell = CellAt(GetCharMap(slot), GetCharX(slot), GetCharY(slot));
    if (cell == nullptr || cell->Type != TileWarp) {
        return false;
    }
    MovePlayerToMap(slot, cell->Arg1, cell->Arg2, cell->Arg3);
    return true;
}

// A key-open cell under the character unlocks the closed key door it names on the same map.
void OpenNamedDoor(int slot) {
    const int map = GetCharMap(slot);
    const MapTile* cell = CellAt(map, GetCharX(slot), GetCharY(slot));
    if (cell == nullptr || cell->Type != TileKeyOpen) {
        return;
    }
    const int doorX = cell->Arg1;
    const int doorY = cell->Arg2;
    const MapTile* door = CellAt(map, doorX, doorY);
    if (door == nullptr || door->Type != TileKey) {
        return;
    }
    if (DoorStates[map].DoorOpened[doorX][doorY] != 0) {
        return;
    }
    OpenKeyDoor(map, doorX, doorY);
}

}  // namespace

void StepPlayer(int slot, int dir, int movement) {
    if (!IsSlotInGame(slot) || !IsDirection(dir) || !IsMovement(movement)) {
        return;
    }
    SetCharDir(slot, dir);
    const int x = GetCharX(slot);
    const int y = GetCharY(slot);
    bool moved =
        AtEdge(dir, x, y) ? CrossEdge(slot, dir, x, y) : StepWithinMap(slot, dir, movement);
    if (FollowWarp(slot)) {
        moved = true;
    }
    OpenNamedDoor(slot);
    if (!moved) {
        BootWithReason(slot, PositionModification);
    }
}

void HandlePlayerMove(int slot, Long dir, Long movement) {
    AccountRecord& account = Accounts[slot];
    if (account.AwaitingMap != 0) {
        return;
    }
    if (!IsDirection(dir)) {
        BootWithReason(slot, InvalidDirection);
        return;
    }
    if (!IsMovement(movement)) {
        BootWithReason(slot, InvalidMovement);
        return;
    }
    if (account.JustCast == 1) {
        if (WithinCastLock(TickCount(), account.LastStrikeAt)) {
            SendCharPosition(slot);
            return;
        }
        account.JustCast = 0;
    }
    StepPlayer(slot, dir, movement);
}

void HandlePlayerDir(int slot, Long dir) {
    if (Accounts[slot].AwaitingMap != 0) {
        return;
    }
    if (!IsDirection(dir)) {
        BootWithReason(slot, InvalidDirection);
        return;
    }
    SetCharDir(slot, dir);
    SendToMapExcept(slot, GetCharMap(slot), PlayerDirMessage(slot));
}

void HandleRequestNewMap(int slot, Long dir) {
    if (!IsDirection(dir)) {
        BootWithReason(slot, InvalidDirection);
        return;
    }
    StepPlayer(slot, dir, MovementWalking);
}

void HandleNeedMap(int slot, std::string_view answer) {
    SendMapTransfer(slot, EqualIgnoringCase(answer, "yes"));
}
