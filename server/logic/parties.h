// Parties of two: invite, join, leave, and the end of a party when a partner leaves the world.
#pragma once

#include "server/logic/request_fields.h"

void HandleParty(int slot, NameField name);
void HandleJoinParty(int slot);
void HandleLeaveParty(int slot);

// The slot is leaving the world: a partner in a standing party is told, and every party link to
// the slot, a pending invitation either way included, is cleared on both sides.
void EndPartyOnExit(int slot);
