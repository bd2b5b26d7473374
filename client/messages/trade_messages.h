// Handler of the shop's trade list.
#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "client/messages/message_fields.h"
#include "client/view/trade_dialog.h"
#include "client/world/client_tables.h"

// What the trade dialog shows of a "trade" message.
struct TradeOffer {
    bool FixesItems = false;
    std::vector<TradeListLine> Lines;  // the complete trade lines only
};
// GiveItem, GiveValue, GetItem and GetValue of one trade line, from fields k to k + 3.
ShopTrade ReadTradeLine(FieldReader& reader, std::size_t k);

// Empty when the message is malformed.
std::optional<TradeOffer> ReadTradeOffer(const MessageFields& fields);

// "trade": shows the trade dialog modally; returns when it closes.
void HandleTrade(const MessageFields& fields);
