// Shops: the trade window, one trade row, repairs.
#pragma once

#include "common/game_constants.h"

void HandleTrade(int slot);
void HandleTradeRequest(int slot, Long tradeRow);
void HandleFixItem(int slot, Long invSlot);
