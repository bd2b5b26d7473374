// NPC placement requests. Not handled yet.
#include "server/logic/npc_placement.h"

void HandleMapRespawn(int) {}

void PlaceMapNpcs(int) {}  // not placed yet: the map's NPC slots stay empty
