// Steps, turns, map edges and the map-transfer answer of a player in the world.
#pragma once

#include <string_view>

#include "common/game_constants.h"

// How long after a strike or cast a step is answered with the unchanged position.
inline constexpr Long CastLockMs = 1000;

inline constexpr char InvalidDirection[] = "Invalid Direction";
inline constexpr char InvalidMovement[] = "Invalid Movement";
inline constexpr char PositionModification[] = "Position Modification";

void HandlePlayerMove(int slot, Long dir, Long movement);
void HandlePlayerDir(int slot, Long dir);
void HandleRequestNewMap(int slot, Long dir);
void HandleNeedMap(int slot, std::string_view answer);

// Turns the slot's character to dir and takes one step (movement 1 walking, 2 running): across a
// map edge into the neighbouring map, onto a warp cell, onto a cell that opens a key door. A step
// the map does not allow boots the player.
void StepPlayer(int slot, int dir, int movement);
