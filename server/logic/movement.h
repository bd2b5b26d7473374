// Steps, turns, map edges and the map-transfer answer of a player in the world.
#pragma once

#include <string_view>

#include "common/game_constants.h"

void HandlePlayerMove(int slot, Long dir, Long movement);
void HandlePlayerDir(int slot, Long dir);
void HandleRequestNewMap(int slot, Long dir);
void HandleNeedMap(int slot, std::string_view answer);
