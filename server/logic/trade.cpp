// Trade and repair requests. Not handled yet.
#include "server/logic/trade.h"

void HandleTrade(int) {}
void HandleTradeRequest(int, Long) {}
void HandleFixItem(int, Long) {}
