// The shop editor, frmShopEditor: fills from the chosen shop, Update writes a trade line into the
// shop at once, Ok stores the texts and saves the shop on the server, Cancel drops the texts.
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include "client/editors/catalogue_editors.h"
#include "client/editors/editor_window.h"
#include "client/link/request_builders.h"
#include "client/world/catalogue_lines.h"
#include "client/world/client_tables.h"

namespace {

// Edits one record of Shops, the one EditedRecordIndex names, in a modal window. The constructor
// wires the controls; Fill loads the texts and both item lists and has the trade list drawn from
// the record. Trade lines have no pending state: an update changes the record and the list is
// rebuilt from it, while names and sayings wait in their boxes until Ok, which uploads the shop.
// An item number outside 1 to ItemCount reads as an empty name here, so a trade line can be listed
// without indexing past Items.
std::string ItemName(Long item) {
    return item >= 1 && item <= ItemCount ? Items[static_cast<int>(item)].Name.Trimmed() : "";
}

class ShopEditor : public EditorWindow {
  public:
    ShopEditor() : EditorWindow("frmShopEditor", "Shop Editor") {
        txtName = AddBox(Rows(), "txtName", "Name");
        txtJoinSay = AddBox(Rows(), "txtJoinSay", "Join Say");
        txtLeaveSay = AddBox(Rows(), "txtLeaveSay", "Leave Say");
        chkFixesItems = AddCheck(Rows(), "chkFixesItems", "Fixes Items");
        cmbItemGive = AddList(Rows(), "cmbItemGive", "Item Give");
        txtItemGiveValue = AddBox(Rows(), "txtItemGiveValue", "Value", true);
        cmbItemGet = AddList(Rows(), "cmbItemGet", "Item Get");
        txtItemGetValue = AddBox(Rows(), "txtItemGetValue", "Value", true);
        // Fill does not set these amounts, and choosing a trade line does not load them either.
        // Update therefore writes what the boxes hold, not what the chosen row shows.
        for (QLineEdit* value : {txtItemGiveValue, txtItemGetValue}) {
            value->setText(QStringLiteral("1"));
        }
        auto* update = new QPushButton(QStringLiteral("Update "));
        update->setObjectName(QStringLiteral("cmdUpdate"));
        Rows().addWidget(update, Rows().rowCount(), 1);
        lstTradeItem = new QListWidget;
        lstTradeItem->setObjectName(QStringLiteral("lstTradeItem"));
        lstTradeItem->setMinimumWidth(320);
        lstTradeItem->setFixedHeight(140);
        Rows().addWidget(lstTradeItem, Rows().rowCount(), 0, 1, 3);
        connect(update, &QPushButton::clicked, this, [this] { UpdateTradeLine(); });
        // Cancel clears only the open flag; trade lines already updated stay changed in Shops.
        AddOkCancel([this] { SubmitShopEditor(); }, [] { ShopEditorOpen = false; });
    }

    // Meant for one call per window, since it appends to the item lists without clearing them.
    void Fill(const ShopEntry& shop) {
        txtName->setText(WidgetText(shop.Name.Trimmed()));
        txtJoinSay->setText(WidgetText(shop.JoinSay.Trimmed()));
        txtLeaveSay->setText(WidgetText(shop.LeaveSay.Trimmed()));
        chkFixesItems->setChecked(shop.FixesItems == 1);
        for (QComboBox* list : {cmbItemGive, cmbItemGet}) {
            // "None" takes position 0, so a position in the list equals the item number: item 7
            // sits at index 7. UpdateTradeLine stores the index unchanged and depends on this.
            list->addItem(QStringLiteral("None"));
            for (int n = 1; n <= ItemCount; ++n) {
                list->addItem(WidgetText(CatalogueListEntry(n, Items[n].Name.Padded())));
            }
            list->setCurrentIndex(0);
        }
        ListShopTrades();
    }

  private:
    // Rebuilds the whole list from the record, so it has to run after each change to a trade line.
    void ListShopTrades() {
        const ShopEntry& shop = Shops[EditedRecordIndex];
        lstTradeItem->clear();
        for (int k = 1; k <= TradeLineCount; ++k) {
            const ShopTrade& trade = shop.TradeItem[k];
            std::string line = "Empty Trade Slot";
            if (trade.GiveItem > 0 && trade.GetItem > 0) {
                line = std::to_string(k) + ": " + NumberText(trade.GiveValue) + " " +
                       ItemName(trade.GiveItem) + " for " + NumberText(trade.GetValue) + " " +
                       ItemName(trade.GetItem);
            }
            lstTradeItem->addItem(WidgetText(line));
        }
        lstTradeItem->setCurrentRow(0);
    }

    // Writes the four trade fields straight into the shop's chosen line; an amount too wide for
    // its field leaves that amount as it was.
    void UpdateTradeLine() {
        const int row = lstTradeItem->currentRow();
        if (row < 0) {
            return;
        }
        // Rows count from 0 and trade lines from 1, so row 0 is TradeItem[1].
        ShopTrade& trade = Shops[EditedRecordIndex].TradeItem[row + 1];
        trade.GiveItem = cmbItemGive->currentIndex();
        trade.GiveValue = BoxNumber<Long>(*txtItemGiveValue).value_or(trade.GiveValue);
        trade.GetItem = cmbItemGet->currentIndex();
        trade.GetValue = BoxNumber<Long>(*txtItemGetValue).value_or(trade.GetValue);
        ListShopTrades();
    }

    void SubmitShopEditor() {
        // Trade lines are left out because UpdateTradeLine has already stored them. The texts must
        // be in the record before the upload, which gets only its index.
        ShopEntry& shop = Shops[EditedRecordIndex];
        shop.Name = BoxText(*txtName);
        shop.JoinSay = BoxText(*txtJoinSay);
        shop.LeaveSay = BoxText(*txtLeaveSay);
        shop.FixesItems = chkFixesItems->isChecked() ? 1 : 0;
        EditorUploadShop(EditedRecordIndex);
        ShopEditorOpen = false;
    }

    QLineEdit* txtName;
    QLineEdit* txtJoinSay;
    QLineEdit* txtLeaveSay;
    QCheckBox* chkFixesItems;
    QComboBox* cmbItemGive;
    QLineEdit* txtItemGiveValue;
    QComboBox* cmbItemGet;
    QLineEdit* txtItemGetValue;
    QListWidget* lstTradeItem;
};

}  // namespace

void OpenShopEditor() {
    // The window's methods index Shops with this number unchecked, so it is tested before the
    // window is built.
    if (!EditedRecordInCatalogue()) {
        return;
    }
    ShopEditor window;
    window.Fill(Shops[EditedRecordIndex]);
    window.RunModal();
}
