// Full vitals of a character and of a new character of a class.
#pragma once

#include "common/game_constants.h"

// Full HP, MP and SP of the slot's current character, from its stats, level and class.
Long CharFullHP(int slot);
Long CharFullMP(int slot);
Long CharFullSP(int slot);

// Full vitals of a level-1 character whose stats equal the class's: what a new one starts with.
Long ClassStartHP(int classNum);
Long ClassStartMP(int classNum);
Long ClassStartSP(int classNum);
