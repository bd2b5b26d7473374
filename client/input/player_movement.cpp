// The step test, the local step and the sliding of players and NPCs.
#include "client/input/player_movement.h"

#include <utility>

#include "client/input/keyboard_input.h"
#include "client/link/request_builders.h"
#include "client/world/client_tables.h"
#include "client/world/player_accessors.h"
#include "client/world/sprite_slide.h"
#include "common/ticks.h"

namespace {

struct Cell {
    int x;
    int y;
};

// Any direction other than up, down or left counts as right, here as in AtMapEdge and
// NeighbourMap, so the three agree on one target.
Cell NeighbourCell(Cell from, Byte dir) {
    switch (dir) {
        case DirUp:
            return {from.x, from.y - 1};
        case DirDown:
            return {from.x, from.y + 1};
        case DirLeft:
            return {from.x - 1, from.y};
        default:
            return {from.x + 1, from.y};
    }
}

bool AtMapEdge(const KnownPlayer& player, Byte dir) {
    switch (dir) {
        case DirUp:
            return player.Y == 0;
        case DirDown:
            return player.Y >= MapHeight - 1;
        case DirLeft:
            return player.X == 0;
        default:
            return player.X >= MapWidth - 1;
    }
}

Integer NeighbourMap(Byte dir) {
    switch (dir) {
        case DirUp:
            return CurrentMap.Up;
        case DirDown:
            return CurrentMap.Down;
        case DirLeft:
            return CurrentMap.Left;
        default:
            return CurrentMap.Right;
    }
}

bool InGrid(Cell cell) {
    return cell.x >= 0 && cell.x < MapWidth && cell.y >= 0 && cell.y < MapHeight;
}

// Walls and closed key doors. A cell off the grid (only a position the server got wrong leads
// there) counts as a wall.
bool TileStopsStep(Cell cell) {
    // This test must come before the lookups below, which index Tile and DoorOpened with the cell
    // unchecked.
    if (!InGrid(cell)) {
        return true;
    }
    const Byte type = CurrentMap.Tile[cell.x][cell.y].Type;
    return type == TileBlocked || (type == TileKey && DoorOpened[cell.x][cell.y] == 0);
}

bool PlayerStandsOn(Cell cell, Integer map) {
    // Slots count from 1. The local player is not skipped, but the cell asked about is next to his
    // own, so he never blocks himself.
    for (int index = 1; index <= SlotCount; ++index) {
        const KnownPlayer& other = KnownPlayers[index];
        if (PlayerInUse(index) && other.Map == map && other.X == cell.x && other.Y == cell.y) {
            return true;
        }
    }
    return false;
}

bool NpcStandsOn(Cell cell) {
    for (const MapNpc& npc : MapNpcs) {
        // A Num of 0 marks an empty slot, whose leftover position must not block the cell.
        if (npc.Num != 0 && npc.X == cell.x && npc.Y == cell.y) {
            return true;
        }
    }
    return false;
}

// One frame of a slide: the offsets move toward 0 in the sprite's direction.
void SlideOffsets(Byte dir, int pixels, Integer& offsetX, Integer& offsetY, Byte& movement) {
    switch (dir) {
        case DirUp:
            offsetY = static_cast<Integer>(offsetY - pixels);
            break;
        case DirDown:
            offsetY = static_cast<Integer>(offsetY + pixels);
            break;
        case DirLeft:
            offsetX = static_cast<Integer>(offsetX - pixels);
            break;
        case DirRight:
            offsetX = static_cast<Integer>(offsetX + pixels);
            break;
        default:
            break;
    }
    // The slide ends only at exactly 0, so the starting offset must be a multiple of pixels: 32 in
    // steps of 4 ends on the eighth frame, while steps of 5 would jump past 0 and never stop.
    if (offsetX == 0 && offsetY == 0) {
        movement = MovementStanding;
    }
}

}  // namespace

// More than a test: it turns the player, may send a facing update or a map request, and may set
// AwaitingMap. With no arrow held it returns true, so the caller checks for a held arrow first.
bool MoveTargetFree() {
    if (!LocalPlayerKnown()) {
        return false;
    }
    KnownPlayer& player = KnownPlayers[LocalPlayerIndex];
    // A new step has to wait until SlideOffsets has brought the last one to a stand.
    if (player.Movement != MovementStanding) {
        return false;
    }
    if (player.JustCast == 1) {
        // The pause after a cast is measured from LastStrikeAt, the same time stamp that attacks
        // set.
        if (!PeriodPassed(TickCount(), player.LastStrikeAt, CastPauseMs)) {
            return false;
        }
        player.JustCast = 0;
    }
    const Byte previousDir = player.Dir;
    const std::pair<bool, Direction> arrows[] = {
        {HeldUp, DirUp}, {HeldDown, DirDown}, {HeldLeft, DirLeft}, {HeldRight, DirRight}};
    // Normally one flag is set. If several are, each target must be free, and the last in this
    // order decides the direction.
    for (const auto& [held, dir] : arrows) {
        if (!held) {
            continue;
        }
        player.Dir = static_cast<Byte>(dir);
        // The new facing is not told at an edge: the map transfer or nothing follows.
        if (AtMapEdge(player, player.Dir)) {
            if (NeighbourMap(player.Dir) > 0) {
                RequestAdjacentMap();
                // Stops TryStepLocalPlayer from coming here again and repeating the request while
                // the transfer is pending.
                AwaitingMap = true;
            }
            return false;
        }
        const Cell target = NeighbourCell({player.X, player.Y}, player.Dir);
        if (TileStopsStep(target) || PlayerStandsOn(target, player.Map) || NpcStandsOn(target)) {
            // Only a change of facing is sent; otherwise an arrow held against a wall would send
            // an update on every call.
            if (previousDir != player.Dir) {
                SendFacingUpdate();
            }
            return false;
        }
    }
    return true;
}

void TryStepLocalPlayer() {
    // MoveTargetFree comes last because it has side effects, which must not occur during a map
    // transfer or with no arrow held.
    if (AwaitingMap || !AnyMoveKeyHeld() || !MoveTargetFree()) {
        return;
    }
    KnownPlayer& player = KnownPlayers[LocalPlayerIndex];
    player.Movement = HeldShift ? MovementRunning : MovementWalking;
    // Sent once facing and movement are set, while X and Y still name the cell being left.
    SendMoveRequest();
    const Cell next = NeighbourCell({player.X, player.Y}, player.Dir);
    // The position changes at once, without waiting for the server, and the slide lets the picture
    // catch up. MoveTargetFree has ruled out the map edges, so the new values fit a Byte and the
    // Tile lookup below stays in the grid.
    player.X = static_cast<Byte>(next.x);
    player.Y = static_cast<Byte>(next.y);
    StartSlideIntoCell(player, player.Dir);
    if (CurrentMap.Tile[next.x][next.y].Type == TileWarp) {
        // On a warp cell further steps wait for the new map.
        AwaitingMap = true;
    }
}

void StepPlayerOffset(int index) {
    KnownPlayer& player = KnownPlayers[index];
    if (player.Movement == MovementWalking) {
        // Movement goes in by reference: at the end of the slide it becomes standing, which lets
        // MoveTargetFree accept the next step.
        SlideOffsets(player.Dir, WalkStepPixels, player.OffsetX, player.OffsetY, player.Movement);
    } else if (player.Movement == MovementRunning) {
        SlideOffsets(player.Dir, RunStepPixels, player.OffsetX, player.OffsetY, player.Movement);
    }
}

void StepMapNpcOffset(int slot) {
    MapNpc& npc = MapNpcs[slot];
    // NPCs slide at walking pace only; with any other Movement value their offsets stay as they
    // are.
    if (npc.Movement == MovementWalking) {
        SlideOffsets(npc.Dir, WalkStepPixels, npc.OffsetX, npc.OffsetY, npc.Movement);
    }
}
