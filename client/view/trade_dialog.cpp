// The trade dialog.
#include "client/view/trade_dialog.h"

#include <QListWidget>
#include <QPointer>

#include "client/link/request_builders.h"
#include "client/link/server_link.h"
#include "client/view/click_label.h"
#include "client/view/fix_item_dialog.h"
#include "client/view/widget_text.h"

namespace {

// Shows one shop's trades in a modal window and sends the server a request for the chosen one.
// ShowTradeDialog keeps the dialog on its stack and notes it here, so that CloseTradeWindow can
// end it from code running inside the modal loop. The pointer clears itself when the dialog is
// destroyed.
QPointer<TradeDialog> OpenTrade;

}  // namespace

TradeDialog::TradeDialog(bool fixesItems, const std::vector<TradeListLine>& lines)
    : GameDialog("frmTrade", "Trade", QSize(400, 260)) {
    AddText("Trade", QRect(0, 8, 400, 22),
            "font-weight: bold; font-size: 14px; qproperty-alignment: AlignCenter;");
    lstTrade = new QListWidget(this);
    lstTrade->setObjectName(QStringLiteral("lstTrade"));
    lstTrade->setGeometry(12, 36, 376, 180);
    for (const TradeListLine& line : lines) {
        auto* item = new QListWidgetItem(WidgetText(line.Text), lstTrade);
        item->setData(Qt::UserRole, line.TradeLine);
    }
    if (lstTrade->count() > 0) {
        lstTrade->setCurrentRow(0);
    }
    lblDeal = AddButton("lblDeal", "Deal", QRect(20, 226, 100, 24));
    lblFixItem = AddButton("lblFixItem", "Fix Item", QRect(150, 226, 100, 24));
    lblFixItem->setVisible(fixesItems);
    lblCancel = AddButton("lblCancel", "Cancel", QRect(280, 226, 100, 24));
    connect(lblDeal, &ClickLabel::clicked, this, [this] {
        // An empty list has no current item, and then a click sends nothing.
        if (const QListWidgetItem* chosen = lstTrade->currentItem()) {
            SendToServer(TradeRequestText(chosen->data(Qt::UserRole).toInt()));
        }
    });
    connect(lblFixItem, &ClickLabel::clicked, this, [] { ShowFixItemDialog(); });
    connect(lblCancel, &ClickLabel::clicked, this, &QDialog::reject);
}

void ShowTradeDialog(bool fixesItems, const std::vector<TradeListLine>& lines) {
    TradeDialog dialog(fixesItems, lines);
    // Must come before exec, which does not return until the dialog closes.
    OpenTrade = &dialog;
    dialog.exec();
}

void CloseTradeWindow() {
    if (OpenTrade) {
        OpenTrade->reject();
    }
}
