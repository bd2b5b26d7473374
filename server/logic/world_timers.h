// The bodies of the console's world timers: the game tick, the respawn tick and the autosave.
#pragma once

// Every 500 ms once start-up has finished: dead connections, regeneration, the world loop.
void RunGameTick();
// Every 1000 ms: every 120th tick renews the ground items of the maps without players.
void RespawnIdleMapItems();
// Every 60000 ms: every 10th tick saves the account of every player in the world.
void RunAutosave();
