// Party requests. Not handled yet.
#include "server/logic/parties.h"

void HandleParty(int, NameField) {}
void HandleJoinParty(int) {}
void HandleLeaveParty(int) {}
