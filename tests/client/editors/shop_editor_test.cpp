// The shop editor: filled from the entry the server sent with its eight trade lines listed;
// Update writes a line into the entry at once; Ok saves, Cancel keeps only what Update wrote.
#include <QCheckBox>
#include <QListWidget>

#include "editor_fixture.h"

namespace {

// Plays the user of the shop editor: a callback handed to WhenShown works the window while the
// server's message is being handled, so it has to be registered before DispatchShop runs. SetUp
// names the two traded items and marks shop 2 as the record being edited. Once the dispatch
// returns, the tests read the sent bytes, the Shops entry and the open flag to see what the
// closing button did.
struct ShopEditor : EditorTest {
    void SetUp() override {
        EditorTest::SetUp();
        Items[5].Name = "A";
        Items[7].Name = "B";
        EditedRecordIndex = 2;
        ShopEditorOpen = true;
    }

    // The "EDITSHOP" of shop 2: line 3 gives 10 of item 5 for 1 of item 7, line 4 lacks an item
    // to get, the rest are empty.
    void DispatchShop() {
        std::string message = ServerMessage({"EDITSHOP", "2", "Forge", "Welcome", "Bye", "1"});
        for (int line = 1; line <= TradeLineCount; ++line) {
            const ShopTrade trade = line == 3   ? ShopTrade{5, 10, 7, 1}
                                    : line == 4 ? ShopTrade{6, 2, 0, 0}
                                                : ShopTrade{};
            for (Long field : {trade.GiveItem, trade.GiveValue, trade.GetItem, trade.GetValue}) {
                message += std::to_string(field) + FieldSeparator;
            }
        }
        DispatchServerMessage(message);
    }
};

const std::string Empty = "Empty Trade Slot";

TEST_F(ShopEditor, ListsTheTradeLinesAndUpdateWritesTheChosenLine) {
    WhenShown("frmShopEditor", [](QDialog& window) {
        EXPECT_EQ(window.windowTitle(), "Shop Editor");
        EXPECT_EQ(TextOf(window, "txtName"), "Forge");
        EXPECT_EQ(TextOf(window, "txtJoinSay"), "Welcome");
        EXPECT_EQ(TextOf(window, "txtLeaveSay"), "Bye");
        EXPECT_TRUE(Find<QCheckBox>(window, "chkFixesItems").isChecked());
        auto& give = Find<QComboBox>(window, "cmbItemGive");
        ASSERT_EQ(give.count(), 256);
        EXPECT_EQ(give.itemText(0), "None");
        EXPECT_EQ(give.itemText(5), "5: A");
        EXPECT_EQ(give.currentIndex(), 0);
        EXPECT_EQ(TextOf(window, "txtItemGetValue"), "1");
        auto& trades = Find<QListWidget>(window, "lstTradeItem");
        EXPECT_EQ(ListLines(trades), (std::vector<std::string>{Empty, Empty, "3: 10 A for 1 B",
                                                               Empty, Empty, Empty, Empty, Empty}));
        EXPECT_EQ(trades.currentRow(), 0);
        Snap(window);
        // Line 2 gets a trade, line 3 loses its own through "None".
        trades.setCurrentRow(1);
        Choose(window, "cmbItemGive", 7);
        SetBox(window, "txtItemGiveValue", "3");
        Choose(window, "cmbItemGet", 5);
        // The fraction is dropped: both the list and the request carry 12.
        SetBox(window, "txtItemGetValue", "12.5");
        Press(window, "cmdUpdate");
        trades.setCurrentRow(2);
        Choose(window, "cmbItemGive", 0);
        Press(window, "cmdUpdate");
        EXPECT_EQ(ListLines(trades), (std::vector<std::string>{Empty, "2: 3 B for 12 A", Empty,
                                                               Empty, Empty, Empty, Empty, Empty}));
        EXPECT_EQ(trades.currentRow(), 0);
        SetBox(window, "txtName", "Smithy");
        Find<QCheckBox>(window, "chkFixesItems").setChecked(false);
        Press(window, "cmdOk");
    });
    DispatchShop();
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(SentSoFar(), W("SAVESHOP|2|Smithy|Welcome|Bye|0|0|0|0|0|7|3|5|12|0|3|5|12|6|2|0|0|"
                             "0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|"));
    EXPECT_FALSE(ShopEditorOpen);
}

TEST_F(ShopEditor, CancelSendsNothingAndKeepsOnlyWhatUpdateWrote) {
    WhenShown("frmShopEditor", [](QDialog& window) {
        SetBox(window, "txtName", "Changed");
        Find<QListWidget>(window, "lstTradeItem").setCurrentRow(0);
        Choose(window, "cmbItemGive", 5);
        Choose(window, "cmbItemGet", 7);
        Press(window, "cmdUpdate");
        Press(window, "cmdCancel");
    });
    DispatchShop();
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(Shops[2].Name.Trimmed(), "Forge");
    // The test chose only the items; both amounts of 1 are what the boxes opened with.
    EXPECT_EQ(Shops[2].TradeItem[1], (ShopTrade{5, 1, 7, 1}));
    EXPECT_FALSE(ShopEditorOpen);
    EXPECT_EQ(SentSoFar(), "");
}

}  // namespace
