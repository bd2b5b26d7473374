// NPC placement requests. Not handled yet.
#include "server/logic/npc_placement.h"

void HandleMapRespawn(int) {}
