// Choosing a target by clicking a map cell.
#pragma once

#include "common/game_constants.h"

void HandleSearch(int slot, Long x, Long y);
