// Using, picking up and dropping items.
#pragma once

#include "common/game_constants.h"

void HandleUseItem(int slot, Long invSlot);
void HandleMapGetItem(int slot);
void HandleMapDropItem(int slot, Long invSlot, Long amount);
