// The shop's trade dialog, frmTrade.
#pragma once

#include <string>
#include <vector>

#include "client/view/game_dialog.h"

class QListWidget;

// One line of the trade list and the shop's trade line (1 to 8) that it shows.
struct TradeListLine {
    std::string Text;
    int TradeLine = 0;
    friend bool operator==(const TradeListLine&, const TradeListLine&) = default;
};

class TradeDialog : public GameDialog {
  public:
    // The list holds the lines, the first chosen; lblFixItem shows when the shop repairs items.
    TradeDialog(bool fixesItems, const std::vector<TradeListLine>& lines);

    QListWidget* lstTrade;
    ClickLabel* lblDeal;     // asks for the chosen trade; the window stays for further deals
    ClickLabel* lblFixItem;  // opens frmFixItem over this window
    ClickLabel* lblCancel;   // closes it
};

// Shows frmTrade modally with these lines (the first selected when there is one) and lblFixItem
// shown when the shop repairs items; returns when the dialog closes.
void ShowTradeDialog(bool fixesItems, const std::vector<TradeListLine>& lines);
// Closes the open frmTrade, if one is open.
void CloseTradeWindow();
