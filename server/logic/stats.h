// Experience and level gain, stat training and the player's own statistics lines.
#pragma once

#include <array>
#include <string>

#include "common/game_constants.h"

// Experience needed for the next level: (DEF + STR + MAGI + SPEED + POINTS) x (Level + 1) x 25.
// Unspent points count, so spending one leaves the threshold where it was.
Long ExpForNextLevel(int slot);

// One level when Exp has reached the threshold: stat points by SPEED (1 to 3), Exp back to 0 and
// the news to everyone. Stats, level and points never pass 255: a character at level 255 gains
// nothing, and points that would pass 255 stop at 255 while the rest of the gain goes ahead.
void ApplyLevelGain(int slot);

// "usestatpoint": spend one point on a stat (0 STR, 1 DEF, 2 MAGI, 3 SPEED). Any other kind boots
// the sender. A stat at 255 stays there; the point is spent as for any other training.
void UseStatPoint(int slot, Long statKind);

// The five statistics lines of the slot's current character: name, level and experience, vitals,
// stats, and the critical hit and block chances.
std::array<std::string, 5> StatLines(int slot);

// "getstats": the player's own statistics lines.
void SendStatLines(int slot);
