// Choosing the target of one's spells by clicking a cell of the map view: a player standing there
// (with a hint how the two compare), else the item lying there is named, else an NPC standing
// there.
#pragma once

#include "common/game_constants.h"

void HandleSearch(int slot, Long x, Long y);
