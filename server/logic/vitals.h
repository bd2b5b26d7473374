// Full vitals of a slot's current character.
#pragma once

#include "common/game_constants.h"

Long CharFullHP(int slot);
Long CharFullMP(int slot);
Long CharFullSP(int slot);
