// The console window on the offscreen platform: the log box, the chat line, the player list and
// its pop-up menu, the menus, the caption, and hiding into the tray.
#include "server/connections/console_window.h"

#include <QHeaderView>
#include <QSignalSpy>
#include <QTest>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "common/wire.h"
#include "server/connections/console_actions.h"
#include "server/connections/console_log.h"
#include "server/connections/player_list.h"
#include "server/connections/slot_tests.h"
#include "server/connections/tray_icon.h"
#include "server/support/qt_application.h"
#include "server/support/slot_world.h"
#include "server/world/ban_list.h"
#include "server/world/table_resets.h"

namespace {

// The chat line as players receive it; the tests expect color 15.
std::string ChatMessage(const std::string& text, int color) {
    return MessageWriter("GLOBALMSG").Text(text).Number(color).Finish();
}

class ConsoleWindowTest : public SlotWorldTest {
  protected:
    // Finds a row by the slot number kept in its item data, not by its position, because sorting
    // moves rows about. Gives nullptr when no row holds the slot.
    QTreeWidgetItem* Row(int slot) {
        for (int i = 0; i < window.lvwInfo->topLevelItemCount(); ++i) {
            QTreeWidgetItem* item = window.lvwInfo->topLevelItem(i);
            if (item->data(ColumnIndex, Qt::UserRole).toInt() == slot) {
                return item;
            }
        }
        return nullptr;
    }
    // The texts of one column from the top of the list down, empty ones left out.
    std::vector<std::string> ColumnFromTop(int column) {
        std::vector<std::string> texts;
        for (int i = 0; i < window.lvwInfo->topLevelItemCount(); ++i) {
            const QString text = window.lvwInfo->topLevelItem(i)->text(column);
            if (!text.isEmpty()) {
                texts.push_back(text.toStdString());
            }
        }
        return texts;
    }
    // Clicks the header as a user would. The window is shown and the player tab brought forward
    // first, so that the header is laid out and its section positions are real; the offset of 5
    // pixels lands inside the section instead of on its edge.
    void ClickHeader(int column) {
        window.show();
        window.SSTab1->setCurrentWidget(window.lvwInfo);
        QHeaderView* header = window.lvwInfo->header();
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                          QPoint(header->sectionViewportPosition(column) + 5, 5));
    }
    // Leaves exactly this row selected. Row's result is used unchecked, so the slot must have a
    // row.
    void SelectSlotRow(int slot) {
        window.lvwInfo->clearSelection();
        Row(slot)->setSelected(true);
    }
    // Puts a player in the world and then in the list. The address has to be set before
    // ShowPlayerInList fills the row, or the address column would not show it.
    void EnterWorld(int slot, const std::string& login, const std::string& name,
                    const std::string& address = "127.0.0.1") {
        PutInWorld(slot, login, name);
        transport_.addresses[slot] = address;
        ShowPlayerInList(slot);
    }

    // Members are built in the order they are declared, and a widget cannot be made without an
    // application. Keep app_ above window; it is then also destroyed after it.
    ApplicationFirst app_;
    ConsoleWindow window;
};

TEST_F(ConsoleWindowTest, EveryControlCarriesItsName) {
    EXPECT_EQ(window.objectName(), "frmServer");
    for (const char* name : {"SSTab1", "txtText", "txtChat", "lvwInfo", "mnuFile", "mnuShutdown",
                             "mnuExit", "mnuDatabase", "mnuReloadClasses", "mnuLog", "mnuServerLog",
                             "mnuKick", "mnuKickPlayer", "mnuDisconnect", "mnuBan", "tmrGameAI",
                             "tmrSpawnMapItems", "tmrPlayerSave", "tmrShutdown"}) {
        // findChild goes by the Qt object name, so a control that exists as a member but was given
        // no name fails here.
        EXPECT_NE(window.findChild<QObject*>(name), nullptr) << name;
    }
    EXPECT_EQ(window.SSTab1->tabText(0), "Console");
    EXPECT_EQ(window.SSTab1->tabText(1), "Players");
    EXPECT_EQ(window.windowTitle(), "Velmar Engine Server");
}

TEST_F(ConsoleWindowTest, TimersRunFromTheWindowsLoadButTheGameTickAndCountdownWait) {
    // Loading the window starts the map item and save timers. The other two have their intervals
    // set already but stay stopped until something starts them.
    const ServerTimers& timers = *window.Timers();
    EXPECT_TRUE(timers.tmrSpawnMapItems->isActive());
    EXPECT_EQ(timers.tmrSpawnMapItems->interval(), 1000);
    EXPECT_TRUE(timers.tmrPlayerSave->isActive());
    EXPECT_EQ(timers.tmrPlayerSave->interval(), 60000);
    EXPECT_FALSE(timers.tmrGameAI->isActive());
    EXPECT_EQ(timers.tmrGameAI->interval(), 500);
    EXPECT_FALSE(timers.tmrShutdown->isActive());
    EXPECT_EQ(timers.tmrShutdown->interval(), 2000);

    // The menu item starts the countdown timer; no event loop runs here, so it does not fire
    // during the test.
    window.mnuShutdown->trigger();
    EXPECT_TRUE(timers.tmrShutdown->isActive());
}

TEST_F(ConsoleWindowTest, The500thLogLineEmptiesTheBox) {
    for (int line = 1; line <= 499; ++line) {
        AppendConsoleLine("line " + std::to_string(line));
    }
    // Each line is added with a line break in front of it, so the box text opens with an empty
    // line and has none at its end.
    EXPECT_TRUE(window.txtText->toPlainText().startsWith("\nline 1\nline 2\n"));
    EXPECT_TRUE(window.txtText->toPlainText().endsWith("\nline 499"));

    AppendConsoleLine("line 500");
    EXPECT_EQ(window.txtText->toPlainText(), "");

    AppendConsoleLine("line 501");
    EXPECT_EQ(window.txtText->toPlainText(), "\nline 501");
}

TEST_F(ConsoleWindowTest, EnterSendsTheChatLineAsTypedOnlyWhenItIsNotBlank) {
    EnterWorld(1, "ann", "Ann");
    transport_.Connect(2);  // connected, not in the world

    for (const char* blank : {"", "   "}) {
        window.txtChat->setText(blank);
        QTest::keyClick(window.txtChat, Qt::Key_Return);
        // A blank line is neither sent nor cleared: the three spaces are still in the box after
        // Enter.
        EXPECT_EQ(window.txtChat->text(), blank);
    }
    EXPECT_TRUE(transport_.Take(1).empty());

    window.txtChat->setText(" hello all ");
    QTest::keyClick(window.txtChat, Qt::Key_Return);
    // The blanks around the text go out untrimmed; they count only for deciding whether the line
    // is blank. Slot 2 is connected but outside the world and hears nothing.
    EXPECT_EQ(transport_.Take(1), std::vector<std::string>{ChatMessage(" hello all ", 15)});
    EXPECT_TRUE(transport_.Take(2).empty());
    EXPECT_EQ(window.txtChat->text(), "");
    // Two blanks follow the colon: one belongs to the "Server: " prefix, the other is the first
    // typed character.
    EXPECT_TRUE(window.txtText->toPlainText().endsWith("\nServer:  hello all "));
}

TEST_F(ConsoleWindowTest, ClickingTheLogBoxLeavesTheFocusInTheChatLine) {
    window.show();
    window.activateWindow();
    // Focus is given to the log box directly instead of by a mouse click, and the events are then
    // processed so that it can move on to the chat line.
    window.txtText->setFocus();
    QApplication::processEvents();
    EXPECT_TRUE(window.txtChat->hasFocus());
}

TEST_F(ConsoleWindowTest, PlayerListHasARowPerSlotFilledOnEntryAndEmptiedByTheSlotReset) {
    // One row stands for each slot from 1 to 70 whether or not it is used, so row 0 is slot 1.
    // Numbers are padded to three digits, as in "010" for the tenth.
    ASSERT_EQ(window.lvwInfo->topLevelItemCount(), 70);
    const QTreeWidgetItem* header = window.lvwInfo->headerItem();
    EXPECT_EQ(header->text(0), "Index");
    EXPECT_EQ(header->text(1), "IP Address");
    EXPECT_EQ(header->text(2), "Account");
    EXPECT_EQ(header->text(3), "Character");
    EXPECT_EQ(window.lvwInfo->topLevelItem(0)->text(0), "001");
    EXPECT_EQ(window.lvwInfo->topLevelItem(9)->text(0), "010");
    EXPECT_EQ(window.lvwInfo->topLevelItem(69)->text(0), "070");

    EnterWorld(12, "hero_1", "Alice", "10.0.0.5");
    EXPECT_EQ(Row(12)->text(1), "10.0.0.5");
    EXPECT_EQ(Row(12)->text(2), "hero_1");
    EXPECT_EQ(Row(12)->text(3), "Alice");

    ResetSlot(12);
    // The reset clears the address, account and character but keeps the row and its index text, so
    // the slot can be filled again in place.
    EXPECT_EQ(Row(12)->text(0), "012");
    for (int column : {1, 2, 3}) {
        EXPECT_EQ(Row(12)->text(column), "") << column;
    }
}

TEST_F(ConsoleWindowTest, ClickingAColumnHeaderSortsOneWayThenTheOther) {
    // Slot order and name order differ on purpose: by name the slots run 2, 1, 3, so an unsorted
    // list would fail the first check.
    EnterWorld(1, "b", "Bob");
    EnterWorld(2, "a", "Ann");
    EnterWorld(3, "c", "Cid");

    ClickHeader(ColumnCharacter);
    // ColumnFromTop skips the rows of empty slots, so it does not matter here whether they sort
    // above or below the names.
    EXPECT_EQ(ColumnFromTop(ColumnCharacter), (std::vector<std::string>{"Ann", "Bob", "Cid"}));
    ClickHeader(ColumnCharacter);
    EXPECT_EQ(ColumnFromTop(ColumnCharacter), (std::vector<std::string>{"Cid", "Bob", "Ann"}));

    // A click on another column starts that column in ascending order, although the previous
    // column was left descending.
    ClickHeader(ColumnIndex);
    EXPECT_EQ(window.lvwInfo->topLevelItem(0)->text(0), "001");
    ClickHeader(ColumnIndex);
    EXPECT_EQ(window.lvwInfo->topLevelItem(0)->text(0), "070");
    // Rows keep their slots wherever they stand.
    ResetSlot(2);
    // The list now runs from slot 70 down, so Cid in slot 3 stands above Bob in slot 1. Resetting
    // slot 2 must empty Ann's row, which is no longer the second from the top.
    EXPECT_EQ(ColumnFromTop(ColumnCharacter), (std::vector<std::string>{"Cid", "Bob"}));
}

TEST_F(ConsoleWindowTest, KickAlertsAndDropsThePlayerOfTheSelectedRowOnly) {
    // One name is the beginning of the other. A kick that searched for "Bob" by name could hit
    // Bobby in slot 1; going by the row's slot cannot.
    EnterWorld(1, "one", "Bobby");
    EnterWorld(2, "two", "Bob");

    SelectSlotRow(2);
    window.mnuKickPlayer->trigger();
    EXPECT_EQ(transport_.Take(2),
              std::vector<std::string>{MessageWriter("ALERTMSG").Text(KickAlertText).Finish()});
    EXPECT_EQ(transport_.closed, std::vector<int>{2});
    EXPECT_TRUE(IsSlotInGame(1));
    EXPECT_EQ(Row(2)->text(ColumnCharacter), "");
    // Empties slot 1's queue, so that the last check sees only what the idle menu items might
    // send.
    transport_.Take(1);  // Bob's departure

    // A row nobody plays in, and no row at all, do nothing.
    for (bool select : {true, false}) {
        // Row 5 belongs to an empty slot; the second round runs with nothing selected. All three
        // menu items are tried in both rounds.
        window.lvwInfo->clearSelection();
        if (select) {
            Row(5)->setSelected(true);
        }
        window.mnuKickPlayer->trigger();
        window.mnuDisconnect->trigger();
        window.mnuBan->trigger();
    }
    EXPECT_EQ(transport_.closed, std::vector<int>{2});
    EXPECT_TRUE(transport_.Take(1).empty());
}

TEST_F(ConsoleWindowTest, DisconnectDropsWithoutAWordAndBanListsTheAddressByTheServer) {
    EnterWorld(1, "one", "Ann", "10.1.2.3");
    EnterWorld(2, "two", "Bob", "10.9.8.7");

    SelectSlotRow(1);
    window.mnuDisconnect->trigger();
    EXPECT_EQ(transport_.closed, std::vector<int>{1});
    // The player gets no alert before the connection closes, which is what sets this item apart
    // from a kick. It adds no ban either.
    EXPECT_TRUE(transport_.Take(1).empty());
    EXPECT_TRUE(ReadBanList().empty());

    SelectSlotRow(2);
    window.mnuBan->trigger();
    EXPECT_EQ(transport_.closed, (std::vector<int>{1, 2}));
    const std::vector<BanEntry> bans = ReadBanList();
    ASSERT_EQ(bans.size(), 1u);
    EXPECT_EQ(bans[0].address, "10.9.8.");
    EXPECT_EQ(bans[0].bannedBy, "Server");
}

TEST_F(ConsoleWindowTest, CaptionNamesTheAddressThePortAfterTwoBlanksAndThePlayersInTheWorld) {
    EnterWorld(1, "one", "Ann");
    EnterWorld(2, "two", "Bob");
    // Entering the world through the fixture is not relied on to change the caption, so it is
    // refreshed by hand before it is read.
    RefreshServerCaption();
    const std::string caption = window.windowTitle().toStdString();
    // The local address depends on the machine, so the expected caption is built from the same
    // lookup; the fixed address further down pins the exact text.
    EXPECT_EQ(caption, ServerCaption(ConsoleLocalAddress(), 7000, 2));
    EXPECT_TRUE(caption.starts_with("Velmar Server <IP ")) << caption;
    EXPECT_TRUE(caption.ends_with(" Port  7000> (2)")) << caption;
    EXPECT_EQ(ServerCaption("192.168.0.4", 7000, 0),
              "Velmar Server <IP 192.168.0.4 Port  7000> (0)");
}

TEST_F(ConsoleWindowTest, ServerLogItemFlipsFileLoggingAndReloadReadsTheClassesAgain) {
    // The logging switch is a global, so it is set to a known value before the item flips it.
    FileLoggingOn = false;
    EXPECT_FALSE(window.mnuServerLog->isChecked());
    window.mnuServerLog->trigger();
    EXPECT_TRUE(window.mnuServerLog->isChecked());
    EXPECT_TRUE(FileLoggingOn);
    window.mnuServerLog->trigger();
    EXPECT_FALSE(FileLoggingOn);

    // MaxClasses is the highest class number, not a count: classes are numbered from 0, so the
    // value 1 gives two, Knight and Seer.
    std::ofstream(PathInProgramFolder("data/classes.ini"))
        << "[INIT]\nMaxClasses= 1\n[CLASS0]\nName=Knight\n[CLASS1]\nName=Seer\n";
    window.mnuReloadClasses->trigger();
    ASSERT_EQ(Classes.Size(), 2);
    EXPECT_EQ(Classes[1].Name.Trimmed(), "Seer");
    EXPECT_TRUE(window.txtText->toPlainText().endsWith("\nAll classes reloaded."));
    // Reloading is reported in the log box alone; no message goes to a player.
    EXPECT_TRUE(transport_.sent.empty());
}

TEST_F(ConsoleWindowTest, MinimisingHidesTheConsoleAndTheTrayBringsItBackInNormalSize) {
    window.show();
    window.setWindowState(Qt::WindowMinimized);
    // The hiding is checked only after the pending events have been handled.
    QApplication::processEvents();
    EXPECT_FALSE(window.isVisible());

    TrayIcon tray([this] { window.ShowFromTray(); });
    // Activated is called directly, so no real tray is needed. The context-menu activation must
    // leave the window hidden; a double click runs the callback that shows it.
    tray.Activated(QSystemTrayIcon::Context);
    EXPECT_FALSE(window.isVisible());
    tray.Activated(QSystemTrayIcon::DoubleClick);
    EXPECT_TRUE(window.isVisible());
    EXPECT_FALSE(window.isMinimized());
}

}  // namespace
