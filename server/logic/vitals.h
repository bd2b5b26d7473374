// Full vitals of a character and of a new character of a class, and what a character regains in
// each regeneration period.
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

// Points regained each regeneration period: DEF / 2 for HP, MAGI / 2 for MP, SPEED / 2 for SP, at
// least 2; 0 for a slot that is not in the world.
Long CharHPRegenStep(int slot);
Long CharMPRegenStep(int slot);
Long CharSPRegenStep(int slot);
