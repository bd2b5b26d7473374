// Stat training, the statistics lines, regeneration steps, experience and level gain.
#pragma once

#include "common/game_constants.h"

// "usestatpoint": spend one point on a stat (0 STR, 1 DEF, 2 MAGI, 3 SPEED).
void UseStatPoint(int slot, Long statKind);
// "getstats": the player's own statistics lines.
void SendStatLines(int slot);
