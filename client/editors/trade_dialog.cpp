// The trade dialog. Its window comes with the in-game dialogs; until then this does nothing.
#include "client/editors/trade_dialog.h"

// will fill lstTrade, show lblFixItem and run frmTrade modally
void ShowTradeDialog(bool, const std::vector<TradeListLine>&) {}
