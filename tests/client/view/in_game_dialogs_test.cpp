// The in-game dialogs: the drop amount rules, training several points in a row, the trade
// list's lines and deals, the repair slot list, each window's buttons and captions, and a
// picture of each.
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include "client/input/chat_line.h"
#include "client/support/dialog_fixture.h"
#include "client/view/drop_dialog.h"
#include "client/view/fix_item_dialog.h"
#include "client/view/trade_dialog.h"
#include "client/view/training_dialog.h"

namespace {

// A failed ASSERT leaves only this function and the calling test goes on to its next dialog. The
// dialog is shown without waiting for an answer and stays open after the call, and an earlier
// picture of the same name is overwritten.
void SaveScreenshot(QWidget& dialog, const char* name) {
    dialog.show();
    QApplication::processEvents();
    const QString folder = QString::fromStdString((BuildFolder() / "screenshots").string());
    ASSERT_TRUE(QDir().mkpath(folder));
    EXPECT_TRUE(dialog.grab().save(folder + QStringLiteral("/%1.png").arg(name)));
}

// Slot 2 holds 300 pieces of item 1 and slot 5 holds item 4. Slot and item numbers differ in both,
// so a mix-up of the two shows up as a wrong name or a wrong request.
struct InGameDialogs : LinkedGameTest {
    void SetUp() override {
        LinkedGameTest::SetUp();
        Items[1].Name = "Gold";
        Items[1].Type = ItemTypeCurrency;
        Items[4].Name = "Iron Helm";
        KnownPlayers[3].Inv[2] = InventorySlot{1, 300, 0};
        KnownPlayers[3].Inv[5] = InventorySlot{4, 0, 9};
    }
};

TEST(DropAmount, LeadingNumberAtLeastOneRoundedHalfToEvenWithin32Bits) {
    // Text after the number is ignored and leading blanks are skipped. Halves go to the even
    // neighbour, so 2.5 gives 2 and 3.5 gives 4. The lower limit applies before rounding: 0.6
    // would round to 1 but is refused. One above 2147483647 gives no amount instead of wrapping to
    // a negative one.
    const std::vector<std::pair<std::string, std::optional<Long>>> cases{
        {"1", 1},
        {"25gold", 25},
        {"  40", 40},
        {"2.5", 2},
        {"3.5", 4},
        {"0.6", std::nullopt},
        {"0", std::nullopt},
        {"-5", std::nullopt},
        {"gold", std::nullopt},
        {"2147483647", 2147483647},
        {"2147483648", std::nullopt},
        {"99999999999999999999999", std::nullopt},
    };
    for (const auto& [text, amount] : cases) {
        EXPECT_EQ(DropAmountOf(text), amount) << text;
    }
}

TEST_F(InGameDialogs, DropOkSendsTheAmountAndClosesUnlessTheBoxHasNone) {
    // The argument is an inventory slot. The dialog finds the name through it: slot 2 holds item
    // 1, which is Gold.
    DropDialog dialog(2);
    dialog.show();
    EXPECT_EQ(dialog.windowTitle().toStdString(), "Velmar Engine (Drop Item)");
    EXPECT_EQ(dialog.lblName->text().toStdString(), "Gold");
    EXPECT_EQ(dialog.txtDrop->text().toStdString(), "1");
    // A refused text leaves the dialog open with nothing sent, so the player can correct the
    // amount and press OK again.
    for (const char* refused : {"", "0", "none"}) {
        dialog.txtDrop->setText(QString::fromLatin1(refused));
        dialog.cmdOk->click();
        EXPECT_TRUE(dialog.isVisible()) << refused;
        EXPECT_EQ(SentSoFar(), "") << refused;
    }
    dialog.txtDrop->setText(QStringLiteral("2.5"));
    dialog.cmdOk->click();
    // The first 2 is the slot and the second is the amount, 2.5 rounded to even.
    EXPECT_EQ(SentSoFar(), W("MAPDROPITEM|2|2|"));
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

TEST_F(InGameDialogs, DropCancelClosesWithoutSending) {
    DropDialog dialog(2);
    dialog.show();
    // The box still holds its starting 1, a valid amount, so the silence shows that Cancel does
    // not pass through the OK path.
    dialog.cmdCancel->click();
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(SentSoFar(), "");
}

TEST_F(InGameDialogs, TrainingSendsTheChosenStatForEachClickAndStaysOpen) {
    TrainingDialog dialog;
    dialog.show();
    EXPECT_EQ(dialog.windowTitle().toStdString(), "Velmar Engine (Training)");
    ASSERT_EQ(dialog.cmbStat->count(), 4);
    EXPECT_EQ(dialog.cmbStat->currentText().toStdString(), "Strength");
    Click(dialog, "lblTrain");
    // The number sent is the row in the combo box, counted from 0: Strength is 0 and Magic is 2.
    // Reordering the rows would change which stat the server is asked to raise.
    EXPECT_EQ(SentSoFar(), W("usestatpoint|0|"));
    dialog.cmbStat->setCurrentText(QStringLiteral("Magic"));
    Click(dialog, "lblTrain");
    Click(dialog, "lblTrain");
    EXPECT_EQ(SentSoFar(), W("usestatpoint|2|") + W("usestatpoint|2|"));
    EXPECT_TRUE(dialog.isVisible());
    Click(dialog, "lblCancel");
    EXPECT_FALSE(dialog.isVisible());
}

TEST_F(InGameDialogs, TheTrainCommandOpensTheTrainingDialog) {
    // Training leaves its dialog open, so the handler only clicks and leaves the closing to the
    // watch.
    DialogWatch watch([](QDialog& dialog) { Click(dialog, "lblTrain"); });
    // The chat line is shared state, and anything left in it would stand before "/train" and spoil
    // the command.
    ChatInput.clear();
    for (char c : std::string("/train")) {
        OnChatKey(c);
    }
    OnChatKey(KeyAsciiEnter);
    EXPECT_EQ(watch.Seen(), std::vector<std::string>{"frmTraining"});
    EXPECT_EQ(SentSoFar(), W("usestatpoint|0|"));
}

TEST_F(InGameDialogs, DealSendsTheTradeLineTheChosenLineShows) {
    // Each line pairs its text with a trade line number. The numbers 3 and 6 differ from the rows
    // 0 and 1, so sending the row instead would fail. The flag in front decides whether the fix
    // button shows.
    TradeDialog dialog(false, {{"Give Smithy 10 Gold for 1 Sword", 3}, {"Other", 6}});
    dialog.show();
    EXPECT_EQ(dialog.windowTitle().toStdString(), "Velmar Engine (Trade)");
    EXPECT_FALSE(dialog.lblFixItem->isVisible());
    EXPECT_EQ(ListLines(*dialog.lstTrade),
              (std::vector<std::string>{"Give Smithy 10 Gold for 1 Sword", "Other"}));
    // No row has been chosen yet, and the request for 3 shows that the first line is current from
    // the start.
    Click(dialog, "lblDeal");
    dialog.lstTrade->setCurrentRow(1);
    Click(dialog, "lblDeal");
    EXPECT_EQ(SentSoFar(), W("traderequest|3|") + W("traderequest|6|"));
    EXPECT_TRUE(dialog.isVisible());
    Click(dialog, "lblCancel");
    EXPECT_FALSE(dialog.isVisible());
}

TEST_F(InGameDialogs, DealOnAnEmptyListSendsNothing) {
    // With no lines there is no current row to take a trade number from, so Deal must do nothing.
    TradeDialog dialog(true, {});
    dialog.show();
    EXPECT_TRUE(dialog.lblFixItem->isVisible());
    Click(dialog, "lblDeal");
    EXPECT_EQ(SentSoFar(), "");
}

TEST_F(InGameDialogs, TheTradeMessageOpensTradeAndFixItemOpensOverIt) {
    std::vector<std::string> fixLines;
    // The handler runs once for each dialog. The trade window is left open, and its fix button is
    // clicked from a queued call after this handler has returned, so the second window opens over
    // the first. The timer is bound to the dialog and does not fire if the dialog is gone.
    DialogWatch watch([&](QDialog& dialog) {
        if (dialog.objectName() == QStringLiteral("frmTrade")) {
            DialogWatch::LeaveOpen(dialog);
            QTimer::singleShot(0, &dialog, [&dialog] { Click(dialog, "lblFixItem"); });
            return;
        }
        auto& fix = static_cast<FixItemDialog&>(dialog);
        for (int row = 0; row < fix.cmbItem->count(); ++row) {
            fixLines.push_back(fix.cmbItem->itemText(row).toStdString());
        }
        // Row 3 is slot 4, which is free. The request still goes out, so the dialog does not
        // filter unused slots.
        fix.cmbItem->setCurrentIndex(3);
        Click(fix, "lblFix");
        CloseFixItemWindow();
        // The repair window is closed first, and the trade window under it only after this handler
        // has returned.
        QTimer::singleShot(0, [] { CloseTradeWindow(); });
    });
    Shops[2].Name = "Smithy";
    Shops[2].FixesItems = 1;
    std::vector<std::string> fields{"trade", "2", "1"};
    // Three fields lead the message and each trade line adds four, so line t starts at index 3 + 4
    // * (t - 1).
    for (int t = 1; t <= TradeLineCount; ++t) {
        for (const char* value : {"0", "0", "0", "0"}) {
            fields.push_back(value);
        }
    }
    fields[3 + 4 * 2] = "4";  // trade line 3 gives item 4 for item 1
    fields[3 + 4 * 2 + 2] = "1";
    std::string message;
    for (const std::string& field : fields) {
        // Each field is followed by a separator, the last one included.
        message += field + FieldSeparator;
    }
    DispatchServerMessage(message);
    EXPECT_EQ(watch.Seen(), (std::vector<std::string>{"frmTrade", "frmFixItem"}));
    ASSERT_EQ(fixLines.size(), 50u);
    EXPECT_EQ(fixLines[0], "Unused Slot");
    EXPECT_EQ(fixLines[1], "2: Gold");
    EXPECT_EQ(fixLines[3], "Unused Slot");
    EXPECT_EQ(fixLines[4], "5: Iron Helm");
    EXPECT_EQ(SentSoFar(), W("fixitem|4|"));
}

TEST_F(InGameDialogs, FixItemCancelCloses) {
    FixItemDialog dialog;
    dialog.show();
    EXPECT_EQ(dialog.windowTitle().toStdString(), "Velmar Engine (Fix Item)");
    Click(dialog, "lblCancel");
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(SentSoFar(), "");
}

TEST_F(InGameDialogs, BeforeTheLocalPlayerIsKnownEverySlotIsUnusedAndNoNameShows) {
    // The fixture has filled slots 2 and 5 of player 3, so the empty answers come from the index 0
    // alone, which stands for no local player.
    LocalPlayerIndex = 0;
    FixItemDialog fix;
    for (int row = 0; row < fix.cmbItem->count(); ++row) {
        EXPECT_EQ(fix.cmbItem->itemText(row).toStdString(), "Unused Slot");
    }
    DropDialog drop(2);
    EXPECT_EQ(drop.lblName->text().toStdString(), "");
}

TEST_F(InGameDialogs, ScreenshotsOfTheDialogs) {
    DropDialog drop(2);
    SaveScreenshot(drop, "drop_dialog");
    TrainingDialog training;
    SaveScreenshot(training, "training_dialog");
    // The flag is true here so that the picture includes the fix button.
    TradeDialog trade(true, {{"Give Smithy 10 Gold for 1 Iron Helm", 1}});
    SaveScreenshot(trade, "trade_dialog");
    FixItemDialog fix;
    SaveScreenshot(fix, "fix_item_dialog");
}

}  // namespace
