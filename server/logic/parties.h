// Parties of two: invite, join, leave.
#pragma once

#include "server/logic/request_fields.h"

void HandleParty(int slot, NameField name);
void HandleJoinParty(int slot);
void HandleLeaveParty(int slot);
