// The world timers' bodies. They do nothing until the world rules stand.
#include "server/logic/world_timers.h"

void RunGameTick() {}

void RespawnIdleMapItems() {}

void RunAutosave() {}
