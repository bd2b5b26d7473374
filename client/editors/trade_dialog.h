// The shop's trade dialog, frmTrade.
#pragma once

#include <string>
#include <vector>

// One line of the trade list and the shop's trade line (1 to 8) that it shows.
struct TradeListLine {
    std::string Text;
    int TradeLine = 0;
    friend bool operator==(const TradeListLine&, const TradeListLine&) = default;
};

// Shows frmTrade modally with these lines (the first selected when there is one) and lblFixItem
// shown when the shop repairs items; returns when the dialog closes.
void ShowTradeDialog(bool fixesItems, const std::vector<TradeListLine>& lines);
