// The game window's side-bar buttons and panels: the request each sends, the inventory's use
// and drop by item kind, the cast rules, and the focus that goes back to the view.
#include "client/view/game_panels.h"

#include <QDir>
#include <QListWidget>
#include <QTextBlock>
#include <QTextEdit>
#include <cstdint>
#include <limits>

#include "client/support/dialog_fixture.h"
#include "client/view/drop_dialog.h"
#include "client/view/game_window.h"
#include "client/view/inventory_list.h"

namespace {

// Slot and item numbers are separate here: slot 3 holds item 1, 100 pieces of Gold, while slot 2
// holds the Sword and is named as the weapon slot. All other slots keep what the base fixture
// leaves in them. The base set-up runs first because these rows are laid on top of its tables.
struct GamePanels : LinkedGameTest {
    void SetUp() override {
        LinkedGameTest::SetUp();
        Items[1].Name = "Gold";
        Items[1].Type = ItemTypeCurrency;
        Items[2].Name = "Sword";
        Items[2].Type = ItemTypeWeapon;
        KnownPlayer& player = KnownPlayers[3];
        player.Inv[2] = InventorySlot{2, 0, 5};
        player.Inv[3] = InventorySlot{1, 100, 0};
        player.WeaponSlot = 2;
        // The tick source reads now on each call, so a test moves time just by assigning it. The
        // lambda holds a pointer to this fixture and is valid only while the fixture lives.
        SetTickSource([this] { return now; });
    }

    // Opens the inventory panel and chooses the line of that slot.
    void ChooseInventorySlot(int invSlot) {
        // The click comes before the choice because opening the panel fills the list and puts the
        // current row back to 0. Slots count from 1 and rows from 0, so slot 3 is row 2.
        Click(*frmVelmar().picGUI, "picInventory");
        frmVelmar().lstInv->setCurrentRow(invSlot - 1);
    }

    // The chat log's last line.
    static std::string LastChatLine() {
        // A cleared document still has one empty block, so an empty log gives an empty string.
        return frmVelmar().txtChat->document()->lastBlock().text().toStdString();
    }

    // Milliseconds in a signed 32-bit value, like the game's tick, so a test can set it on either
    // side of the wrap. The start lies far more than one cast recovery after a last strike of 0.
    std::int32_t now = 100000;
};

TEST_F(GamePanels, SideBarButtonsSendTheirRequests) {
    const std::vector<std::pair<const char*, std::string>> cases{
        {"picSpells", W("spells|")}, {"picStats", W("getstats|")}, {"picTrade", W("trade|")}};
    // SentSoFar gives only what was sent since its previous call, so each turn compares the
    // request of one button alone.
    for (const auto& [button, sent] : cases) {
        Click(*frmVelmar().picGUI, button);
        EXPECT_EQ(SentSoFar(), sent) << button;
    }
    // The tip is also the tail of the control's name, so "Train" is looked up as picTrain.
    // Renaming a button therefore means changing its tip or this list.
    for (const char* tip : {"Inventory", "Spells", "Stats", "Train", "Trade", "Quit"}) {
        const std::string name = std::string("pic") + tip;
        if (auto* button = ControlOf(*frmVelmar().picGUI, name.c_str())) {
            EXPECT_EQ(button->toolTip().toStdString(), tip);
        }
    }
}

TEST_F(GamePanels, TrainOpensTheTrainingDialogAndQuitOrTheCloseBoxEndsTheProgram) {
    // The watch has to stand before the click, because the dialog opens while the click is being
    // handled.
    DialogWatch watch;
    Click(*frmVelmar().picGUI, "picTrain");
    EXPECT_EQ(watch.Seen(), std::vector<std::string>{"frmTraining"});
    EXPECT_EQ(programEnds, 0);
    Click(*frmVelmar().picGUI, "picQuit");
    EXPECT_EQ(programEnds, 1);
    // programEnds is a running count: the Quit button made it 1, and closing the window by its own
    // box adds the second.
    frmVelmar().show();
    frmVelmar().close();
    EXPECT_EQ(programEnds, 2);
}

TEST_F(GamePanels, InventoryButtonFillsAndShowsThePanelAndCancelHidesIt) {
    GameWindow& window = frmVelmar();
    // A child widget counts as visible only when its window is shown too, so without this the
    // panel would still report hidden after the click.
    window.show();
    EXPECT_FALSE(window.picInv->isVisible());
    Click(*window.picGUI, "picInventory");
    EXPECT_TRUE(window.picInv->isVisible());
    const std::vector<std::string> lines = ListLines(*window.lstInv);
    // Every slot has a row, free ones included, which keeps row = slot - 1 true. The assertion
    // stops the test here because the next lines index into the vector.
    ASSERT_EQ(lines.size(), 50u);
    EXPECT_EQ(lines[0], "<free inventory slot>");
    EXPECT_EQ(lines[1], "2: Sword (worn)");
    EXPECT_EQ(lines[2], "3: Gold (100)");
    EXPECT_EQ(window.lstInv->currentRow(), 0);
    Click(*window.picInv, "lblCancel");
    EXPECT_FALSE(window.picInv->isVisible());
}

TEST_F(GamePanels, UseItemSendsTheChosenSlot) {
    // Slot 3 holds item 1, so the 3 in the request shows that the slot travels and not the item
    // number.
    ChooseInventorySlot(3);
    Click(*frmVelmar().picInv, "lblUseItem");
    EXPECT_EQ(SentSoFar(), W("USEITEM|3|"));
}

TEST_F(GamePanels, DropSendsAnItemAtOnceAsksTheAmountOfCurrencyAndIgnoresAFreeSlot) {
    std::vector<std::string> namesShown;
    // This handler runs inside the click on lblDropItem, while the drop dialog is open. The cast
    // relies on no other kind of dialog opening in this test, and the names it collects are
    // compared after the click has returned.
    DialogWatch watch([&](QDialog& dialog) {
        auto& drop = static_cast<DropDialog&>(dialog);
        namesShown.push_back(drop.lblName->text().toStdString());
        Type(drop, "txtDrop", QStringLiteral("25"));
        drop.cmdOk->click();
    });
    ChooseInventorySlot(1);
    Click(*frmVelmar().picInv, "lblDropItem");
    EXPECT_EQ(SentSoFar(), "");
    // The Sword is not currency, so it goes out with amount 0 and no dialog opens.
    ChooseInventorySlot(2);
    Click(*frmVelmar().picInv, "lblDropItem");
    EXPECT_EQ(SentSoFar(), W("MAPDROPITEM|2|0|"));
    EXPECT_TRUE(watch.Seen().empty());
    ChooseInventorySlot(3);
    Click(*frmVelmar().picInv, "lblDropItem");
    EXPECT_EQ(watch.Seen(), std::vector<std::string>{"frmDrop"});
    EXPECT_EQ(namesShown, std::vector<std::string>{"Gold"});
    EXPECT_EQ(SentSoFar(), W("MAPDROPITEM|3|25|"));
}

TEST_F(GamePanels, CastSendsTheSlotOnlyWhenItHoldsASpellAndThePlayerMayCast) {
    KnownPlayer& player = KnownPlayers[3];
    player.Spell[2] = 7;
    GameWindow& window = frmVelmar();
    // The cast goes by the list's current row, and a row can be chosen only if it exists. The list
    // is therefore filled by hand, one line for each slot.
    for (int s = 1; s <= SpellSlotCount; ++s) {
        window.lstSpells->addItem(QString::number(s));
    }
    const auto cast = [&](int spellSlot) {
        window.lstSpells->setCurrentRow(spellSlot - 1);
        Click(*window.picPlayerSpells, "lblCast");
        return SentSoFar();
    };

    EXPECT_EQ(cast(1), "");
    EXPECT_EQ(LastChatLine(), "No spell here.");

    // Slot 2 does hold a spell, so the refusal can come only from the movement.
    player.Movement = MovementWalking;
    EXPECT_EQ(cast(2), "");
    EXPECT_EQ(LastChatLine(), "Cannot cast while walking!");

    player.Movement = MovementStanding;
    // The request carries slot 2, not spell 7. A cast also starts a strike and stamps it with the
    // current tick, and the recovery below is measured from that stamp.
    EXPECT_EQ(cast(2), W("cast|2|"));
    EXPECT_EQ(player.Striking, 1);
    EXPECT_EQ(player.LastStrikeAt, now);
    EXPECT_EQ(player.JustCast, 1);

    // Within a second of that cast a further one does nothing, not even a chat line.
    window.txtChat->clear();
    // Striking is cleared by hand so that a refused cast which set it again would show.
    player.Striking = 0;
    // The bound is exclusive: when exactly CastRecoveryMs has passed the cast is still refused,
    // and one millisecond more lets it through.
    now += CastRecoveryMs;
    EXPECT_EQ(cast(2), "");
    EXPECT_EQ(player.Striking, 0);
    EXPECT_EQ(LastChatLine(), "");
    now += 1;
    EXPECT_EQ(cast(2), W("cast|2|"));
}

// The recovery is measured on the wrapping tick: a player who never cast may cast once the tick
// has turned negative, and a second across the wrap is a second.
TEST_F(GamePanels, CastRecoveryHoldsAcrossTheTickWrap) {
    KnownPlayer& player = KnownPlayers[3];
    player.Spell[1] = 7;
    player.Movement = MovementStanding;
    GameWindow& window = frmVelmar();
    window.lstSpells->addItem(QStringLiteral("1"));
    window.lstSpells->setCurrentRow(0);
    const auto cast = [&] {
        Click(*window.picPlayerSpells, "lblCast");
        return SentSoFar();
    };
    // Against a last strike of 0 a plain signed difference would be -2147482648 and look like no
    // time at all. Taken as unsigned it is 2147484648, far past the recovery.
    now = std::numeric_limits<std::int32_t>::min() + 1000;  // the tick wrapped a second ago
    EXPECT_EQ(cast(), W("cast|1|"));

    // From max - 499 it takes 500 steps to reach min, and 500 more make 1000. That is still
    // refused, and 1001 is accepted.
    player.LastStrikeAt = std::numeric_limits<std::int32_t>::max() - 499;
    now = std::numeric_limits<std::int32_t>::min() + 500;  // 1000 ms later
    EXPECT_EQ(cast(), "");
    now += 1;
    EXPECT_EQ(cast(), W("cast|1|"));
}

TEST_F(GamePanels, SpellsCancelHidesTheSpellPanel) {
    GameWindow& window = frmVelmar();
    window.show();
    // The panel is shown directly, so this test does not depend on how the game opens it.
    window.picPlayerSpells->show();
    Click(*window.picPlayerSpells, "lblSpellsCancel");
    EXPECT_FALSE(window.picPlayerSpells->isVisible());
}

TEST_F(GamePanels, TheChatLogAndTheListsHandTheFocusToTheView) {
    GameWindow& window = frmVelmar();
    window.show();
    window.activateWindow();
    // The application has a focus widget only while one of its windows is active, so the checks
    // below mean nothing before this wait succeeds.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    window.picInv->show();
    FillInventoryList();
    for (QWidget* control :
         {static_cast<QWidget*>(window.txtChat), static_cast<QWidget*>(window.lstInv),
          static_cast<QWidget*>(window.lstSpells)}) {
        // The focus goes back to the chat box on each turn, otherwise the view could still hold it
        // from the control before and the check would pass by itself.
        window.txtMyChat->setFocus();
        control->setFocus();
        QApplication::processEvents();
        EXPECT_EQ(QApplication::focusWidget(), window.picScreen)
            << control->objectName().toStdString();
    }
}

TEST_F(GamePanels, ScreenshotOfTheGameWindowWithItsInventoryPanel) {
    GameWindow& window = frmVelmar();
    window.show();
    ShowInventoryPanel();
    QApplication::processEvents();
    const QString folder = QString::fromStdString((BuildFolder() / "screenshots").string());
    // Saving does not create folders, so the path is made first. Only the writing of the picture
    // is checked, not what it shows.
    ASSERT_TRUE(QDir().mkpath(folder));
    EXPECT_TRUE(window.grab().save(folder + QStringLiteral("/game_window_panels.png")));
}

}  // namespace
