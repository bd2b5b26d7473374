// The spell list and casting.
#pragma once

#include "common/game_constants.h"

void HandleSpells(int slot);
void HandleCast(int slot, Long spellSlot);
