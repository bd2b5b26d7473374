// The drop amount dialog.
#include "client/view/drop_dialog.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <cmath>
#include <limits>

#include "client/link/request_builders.h"
#include "client/view/game_panels.h"
#include "client/view/widget_text.h"
#include "client/world/client_tables.h"
#include "common/number_text.h"

// Asks how much of a slot's item to drop and sends the request. ShowDropDialog runs the dialog
// modally; Ok passes the box's text through DropAmountOf, and only an accepted amount is sent and
// closes the dialog. A refused text leaves it open for another try.
std::optional<Long> DropAmountOf(std::string_view text) {
    const double amount = LeadingReal(text);
    // An amount that would not fit the request's 32-bit field is refused like one below 1.
    if (!(amount >= 1.0) || amount >= static_cast<double>(std::numeric_limits<Long>::max()) + 0.5) {
        // NaN ends here too, since it fails amount >= 1.0. So does 0.9, although it would round to
        // 1.
        return std::nullopt;
    }
    // With the default rounding mode 2.5 gives 2 and 3.5 gives 4.
    return static_cast<Long>(std::nearbyint(amount));
}

DropDialog::DropDialog(int invSlot)
    : GameDialog("frmDrop", "Drop Item", QSize(240, 120)), invSlot_(invSlot) {
    AddText("Item", QRect(12, 12, 60, 20));
    AddText("Ammount", QRect(12, 42, 60, 20));
    lblName = AddText("", QRect(80, 12, 150, 20), "font-weight: bold;");
    lblName->setObjectName(QStringLiteral("lblName"));
    // 0 stands for no item; the name then stays empty.
    const Byte itemNum = LocalInventoryItem(invSlot);
    if (itemNum >= 1 && itemNum <= ItemCount) {
        lblName->setText(WidgetText(Items[itemNum].Name.Trimmed()));
    }
    txtDrop = new QLineEdit(QStringLiteral("1"), this);
    txtDrop->setObjectName(QStringLiteral("txtDrop"));
    txtDrop->setGeometry(80, 40, 150, 22);
    cmdOk = new QPushButton(QStringLiteral("Ok"), this);
    cmdOk->setObjectName(QStringLiteral("cmdOk"));
    cmdOk->setGeometry(40, 80, 75, 26);
    // With autoDefault off on both buttons, Enter in the amount box presses neither.
    cmdOk->setAutoDefault(false);
    cmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdCancel->setGeometry(125, 80, 75, 26);
    cmdCancel->setAutoDefault(false);
    connect(cmdOk, &QPushButton::clicked, this, [this] { OnOk(); });
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void DropDialog::OnOk() {
    if (txtDrop->text().isEmpty()) {
        return;
    }
    if (const auto amount = DropAmountOf(BoxText(*txtDrop))) {
        RequestItemDrop(invSlot_, *amount);
        accept();
    }
}

void ShowDropDialog(int invSlot) {
    DropDialog dialog(invSlot);
    dialog.exec();
}
