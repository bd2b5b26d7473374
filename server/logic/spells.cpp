// Spell requests. Not handled yet.
#include "server/logic/spells.h"

void HandleSpells(int) {}
void HandleCast(int, Long) {}
