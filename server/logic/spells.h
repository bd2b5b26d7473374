// The spell list and casting: the cost and requirements of a spell, its effect on a player or a
// map NPC chosen as the target, and the giving spells that put an item into the caster's pack.
#pragma once

#include "common/game_constants.h"

// A cast within this time of the caster's last strike or cast does nothing.
inline constexpr Long CastGapMs = 1000;

// The level a spell asks for, to learn it and to cast it; 0 for a number that names no spell.
int SpellLevelNeeded(int spellNum);
// Mana a cast takes: the level asked for plus the three data fields.
Long SpellCost(int spellNum);

// Casts the spell of the caster's spell slot 1..20 on its target, or on itself for a giving spell.
void InvokeSpell(int slot, Long spellSlot);

void HandleSpells(int slot);
void HandleCast(int slot, Long spellSlot);
