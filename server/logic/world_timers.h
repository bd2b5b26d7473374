// The bodies of the console's world timers: the game tick, the respawn tick and the autosave, and
// the world loop in which NPCs target, chase, strike, regenerate and come back.
#pragma once

#include "common/game_constants.h"

// Every 500 ms once start-up has finished: dead connections, regeneration, the world loop.
void RunGameTick();
// Every 1000 ms: every 120th tick renews the ground items of the maps without players.
void RespawnIdleMapItems();
// Every 60000 ms (unless the command line sets another period): every 10th tick saves the account
// of every player in the world.
void RunAutosave();
inline constexpr int AutosaveTickCount = 10;

// Every 10 s: the vitals of every character in the world grow by their regeneration steps.
void RegenerateOnlineVitals();
// Weather, day phase, and every map with players: key doors, NPCs, NPC regeneration, respawns.
void RunWorldAI();

// Save ticks counted toward the autosave.
extern Long AutosaveTicks;
