// Placing the live NPCs of a map, their steps and turns, their vital formulas, and the
// administrators' respawn of a map.
#pragma once

#include "common/game_constants.h"

// Full vitals of a catalogue NPC: STR x DEF, MAGI x 2, SPEED x 2; what it regains each
// regeneration period: DEF / 3, at least 1. 0 for a number outside 1..255.
Long NpcFullHP(int npcNum);
Long NpcFullMP(int npcNum);
Long NpcFullSP(int npcNum);
Long NpcHPRegenStep(int npcNum);

// (Re)creates the live NPC of one slot of the map from the map's NPC list, with full vitals, a
// random direction and a random walkable cell, and announces it ("SPAWNNPC"). A slot the map names
// no NPC for keeps whatever it held; a map without a walkable cell keeps the NPC where it was and
// announces nothing.
void PlaceMapNpc(int mapNpcSlot, int map);
// Slots 1 to 5 of the map, in order.
void PlaceMapNpcs(int map);

// True when the NPC may step one cell toward dir: on the grid, onto a walkable or item cell, and
// no player in the world or other live NPC of the map stands there.
bool NpcStepAllowed(int map, int mapNpcSlot, int dir);
// One step without any test, announced to the map ("NPCMOVE").
void StepNpc(int map, int mapNpcSlot, int dir, int movement);
// Faces dir, announced to the map ("NPCDIR").
void TurnNpc(int map, int mapNpcSlot, int dir);

// "MAPRESPAWN": the sender's map gets its ground items and NPCs afresh.
void HandleMapRespawn(int slot);
