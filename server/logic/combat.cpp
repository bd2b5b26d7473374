// Combat requests. Not handled yet.
#include "server/logic/combat.h"

void HandleAttack(int) {}
