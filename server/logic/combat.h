// Close combat: who may strike whom and when, melee strength and protection with the wear of worn
// items, critical hits and shield blocks, the "attack" request, and what a hit does to a player or
// a map NPC (deaths, experience, the player-killer flag, drops).
#pragma once

#include <string>

#include "common/game_constants.h"

// A player strikes again only when more than this has passed since its last strike or cast.
inline constexpr Long PlayerStrikeGapMs = 950;
// A map NPC strikes again once at least this has passed since its last strike.
inline constexpr Long NpcStrikeGapMs = 1000;
// Players fight each other from this level on.
inline constexpr int PlayerFightLevel = 10;

// STR / 2 (at least 1) plus the worn weapon's strength; the weapon wears by one.
Long ComputeMeleeDamage(int slot);
// DEF / 5 plus the worn armour's and helmet's protection; both wear by one.
Long ComputeArmorValue(int slot);
// With a worn weapon (shield): one chance in two, then STR (DEF) / 2 + Level / 2 against 1..100.
bool RollCriticalStrike(int slot);
bool RollShieldBlock(int slot);
// The name of the shield the slot's character wears, as the block texts give it.
std::string ShieldName(int slot);

// Whether the attacker may strike the player (the NPC of its map's slot) in front of it now; the
// refusals that concern the player are told.
bool MayStrikePlayer(int attacker, int victim);
bool MayStrikeNpc(int attacker, int mapNpcSlot);
// Whether the NPC of the player's map may strike the player now; takes the NPC's strike stamp
// whenever the NPC is ready, even when the player is out of reach.
bool NpcMayStrikePlayer(int mapNpcSlot, int slot);

// A hit of damage points, applied with its texts, deaths, experience and flags.
void ResolvePlayerStrike(int attacker, int victim, Long damage);
void ResolveNpcStrike(int mapNpcSlot, int victim, Long damage);
void ResolveStrikeOnNpc(int attacker, int mapNpcSlot, Long damage);

// "attack": the first player in front that may be struck, else the first NPC in front.
void HandleAttack(int slot);
