// The repair dialog.
#include "client/view/fix_item_dialog.h"

#include <QComboBox>
#include <QPointer>

#include "client/link/request_builders.h"
#include "client/link/server_link.h"
#include "client/view/click_label.h"
#include "client/view/game_panels.h"
#include "client/view/widget_text.h"
#include "client/world/client_tables.h"
#include "common/game_constants.h"

namespace {

// Lets the player pick an inventory slot and asks the server to repair its item. ShowFixItemDialog
// keeps the dialog on its stack and notes it here, so that CloseFixItemWindow, called while exec
// is still running, can end it. The QPointer clears itself when the dialog is destroyed.
QPointer<FixItemDialog> OpenFixItem;

}  // namespace

std::string FixItemLine(int invSlot) {
    const Byte itemNum = LocalInventoryItem(invSlot);
    if (itemNum < 1 || itemNum > ItemCount) {
        return "Unused Slot";
    }
    return std::to_string(invSlot) + ": " + Items[itemNum].Name.Trimmed();
}

FixItemDialog::FixItemDialog() : GameDialog("frmFixItem", "Fix Item", QSize(260, 160)) {
    AddText("Fix Item", QRect(0, 8, 260, 22),
            "font-weight: bold; font-size: 14px; qproperty-alignment: AlignCenter;");
    AddText("Please select the item you wish to fix.", QRect(12, 36, 236, 20));
    AddText("Item", QRect(12, 70, 40, 20));
    cmbItem = new QComboBox(this);
    cmbItem->setObjectName(QStringLiteral("cmbItem"));
    cmbItem->setGeometry(56, 68, 190, 24);
    // Empty slots get a line too, which keeps row and slot in step: row 0 is slot 1, row 4 is slot
    // 5.
    for (int invSlot = 1; invSlot <= InventorySize; ++invSlot) {
        cmbItem->addItem(WidgetText(FixItemLine(invSlot)));
    }
    cmbItem->setCurrentIndex(0);
    lblFix = AddButton("lblFix", "Fix Item", QRect(30, 116, 90, 24));
    lblCancel = AddButton("lblCancel", "Cancel", QRect(140, 116, 90, 24));
    connect(lblFix, &ClickLabel::clicked, this,
            [this] { SendToServer(FixItemText(cmbItem->currentIndex() + 1)); });
    connect(lblCancel, &ClickLabel::clicked, this, &QDialog::reject);
}

void ShowFixItemDialog() {
    FixItemDialog dialog;
    // Set before exec, which does not return until the dialog closes.
    OpenFixItem = &dialog;
    dialog.exec();
}

void CloseFixItemWindow() {
    if (OpenFixItem) {
        // This only ends exec; the dialog is destroyed when ShowFixItemDialog returns.
        OpenFixItem->reject();
    }
}
