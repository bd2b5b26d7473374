// The server message handlers: the chain and its debug echo, what each handler writes into the
// tables and windows, and malformed messages that change nothing.
#include "client/messages/message_dispatch.h"

#include <QComboBox>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextEdit>

#include "client/messages/player_messages.h"
#include "client/screens/chars_window.h"
#include "client/screens/debug_window.h"
#include "client/screens/main_menu_window.h"
#include "client/screens/new_char_window.h"
#include "client/screens/status_window.h"
#include "client/support/screen_fixture.h"
#include "client/view/game_window.h"
#include "client/view/inventory_list.h"

namespace {

// Fixture for the handler tests. The local player is number 4, so messages that name no player
// (vitals, stats, position, inventory, spells) must land in KnownPlayers[4], while tests about
// other players use entries 8 and 9.
struct DispatchTest : ScreenTest {
    void SetUp() override {
        ScreenTest::SetUp();
        LocalPlayerIndex = 4;
    }
};

// The text and colour of every line of the chat log after its empty first line.
std::vector<std::pair<std::string, QColor>> ChatLines() {
    // Reads the log back from the text document itself, so the tests compare what the window
    // really holds. The walk starts at the second block, because the first one is expected to be
    // blank.
    std::vector<std::pair<std::string, QColor>> lines;
    const QTextDocument& log = *frmVelmar().txtChat->document();
    // EXPECT rather than ASSERT: a fatal assertion returns without a value, which a function with
    // a result can't do.
    EXPECT_TRUE(log.firstBlock().text().isEmpty());
    for (QTextBlock block = log.firstBlock().next(); block.isValid(); block = block.next()) {
        // Only the first fragment of a block is looked at, so the colour stands for the whole line
        // as long as each message is written in one colour.
        const QTextCharFormat format = block.begin().fragment().charFormat();
        lines.emplace_back(block.text().toStdString(), format.foreground().color());
    }
    return lines;
}

// Each spelling sends maximum 10 and value 5, so the caption must become 50%. Clearing the label
// at the end of a round keeps the next spelling from passing on the text left by the one before.
TEST_F(DispatchTest, NamesMatchInAnyCase) {
    KnownPlayers[4].MaxHP = 10;
    for (const char* name : {"PLAYERHP", "PlayerHp", "playerhp"}) {
        Dispatch({name, "10", "5"});
        EXPECT_EQ(frmVelmar().lblHP->text(), QStringLiteral("50%")) << name;
        frmVelmar().lblHP->setText(QString());
    }
    // Neither an unknown name nor "PLAYER", which is only the beginning of real names, may reach a
    // handler. The label was cleared at the end of the loop, so any text in it now would come from
    // one of these two.
    Dispatch({"NOSUCHMESSAGE", "1"});
    Dispatch({"PLAYER", "10", "5"});
    EXPECT_TRUE(frmVelmar().lblHP->text().isEmpty());
}

struct SwitchCase {
    const char* commandLine;
    bool on;
};

// Blanks around the switch are ignored, but its letters must match exactly and nothing else may
// stand on the command line: "  -debug  " turns the echo on, while "-DEBUG" and "-debug x" don't.
TEST_F(DispatchTest, DebugWindowListsEveryMessageOnlyWithTheExactSwitch) {
    const SwitchCase cases[] = {
        {"-debug", true},    {"  -debug  ", true}, {"-DEBUG", false},  {"-debug x", false},
        {"x -debug", false}, {"", false},          {"-debugx", false},
    };
    for (const SwitchCase& test : cases) {
        // The expected text is the complete content of the debug window, so lines echoed for an
        // earlier case must be gone before this one starts.
        UnloadClientWindows();
        CommandLineText = test.commandLine;
        EXPECT_EQ(DebugSwitchOn(), test.on) << test.commandLine;
        Dispatch({"LOGINOK", "4"});
        // No handler knows this name, yet with the switch on it is echoed like the others, spelled
        // as it was sent.
        Dispatch({"Unheard", "1"});
        const QString shown = frmDebug().txtDebug->toPlainText();
        if (test.on) {
            EXPECT_TRUE(frmDebug().isVisible());
            EXPECT_EQ(shown, QStringLiteral("((( Processed Packet LOGINOK )))\n"
                                            "((( Processed Packet Unheard )))\n"));
        } else {
            EXPECT_FALSE(frmDebug().isVisible()) << test.commandLine;
            EXPECT_TRUE(shown.isEmpty()) << test.commandLine;
        }
    }
    EXPECT_EQ(frmDebug().windowTitle(), QStringLiteral("Velmar Engine (Debug)"));
}

TEST_F(DispatchTest, AlertShowsItsTextOverTheMainMenu) {
    // Must exist before the message is sent: the box opens and is answered while Dispatch runs, so
    // by the next line it has already been recorded.
    BoxAnswerer boxes;
    frmSendGetData().show();
    Dispatch({"ALERTMSG", "Incorrect password."});
    ASSERT_EQ(boxes.Seen().size(), 1U);
    EXPECT_EQ(boxes.Seen()[0].title, QStringLiteral("Velmar Engine"));
    EXPECT_EQ(boxes.Seen()[0].text, QStringLiteral("Incorrect password."));
    EXPECT_TRUE(frmMainMenu().isVisible());
    EXPECT_FALSE(frmSendGetData().isVisible());
}

TEST_F(DispatchTest, CharacterListShowsEachSlotAndSelectsTheFirst) {
    frmSendGetData().show();
    // Three fields for each of the three slots: name, class, level. The second slot has a blank
    // name and is therefore listed as free, although a class and a level come with it.
    Dispatch({"ALLCHARS", "Aldric", "Warrior", "12", "", "Warrior", "0", "Mira Vel", "Mage", "1"});
    CharsWindow& screen = frmChars();
    EXPECT_TRUE(screen.isVisible());
    EXPECT_FALSE(frmSendGetData().isVisible());
    EXPECT_EQ(ListLines(*screen.lstChars),
              (std::vector<std::string>{"Aldric a level 12 Warrior", "Free Character Slot",
                                        "Mira Vel a level 1 Mage"}));
    EXPECT_EQ(screen.lstChars->currentRow(), 0);

    // A second list replaces the first.
    Dispatch({"ALLCHARS", "  ", "Warrior", "0", "", "Warrior", "0", "", "Warrior", "0"});
    // The first name here is two spaces rather than nothing, and it counts as a free slot too.
    // Three lines in all, not six, show that the old entries were removed.
    EXPECT_EQ(ListLines(*screen.lstChars), std::vector<std::string>(3, "Free Character Slot"));
}

// Slot 17 differs from the 4 set by the fixture, so the check on LocalPlayerIndex can't pass
// unless the handler wrote it.
TEST_F(DispatchTest, LoginOkTakesTheSlotAndWaitsForTheGame) {
    frmChars().show();
    Dispatch({"LOGINOK", "17"});
    EXPECT_EQ(LocalPlayerIndex, 17);
    EXPECT_TRUE(frmSendGetData().isVisible());
    EXPECT_FALSE(frmChars().isVisible());
    EXPECT_EQ(frmSendGetData().lblStatus->text(), QStringLiteral("Receiving game data..."));
}

TEST_F(DispatchTest, ClassListFillsTheTableAndTheNewCharacterScreen) {
    frmSendGetData().show();
    // The leading number is the highest class index, not the count: "1" announces classes 0 and 1.
    // Each class then takes eight fields: name, HP, MP, SP, STR, DEF, SPEED, MAGI.
    Dispatch({"NEWCHARCLASSES", "1", "Warrior ", "110", "20", "55", "9", "8", "4", "2", "Mage",
              "70", "150", "30", "3", "4", "5", "12"});
    EXPECT_EQ(MaxClasses, 1);
    ASSERT_EQ(Classes.Size(), 2);
    EXPECT_EQ(Classes[1].Name.Trimmed(), "Mage");
    EXPECT_EQ(Classes[1].MP, 150);
    EXPECT_EQ(Classes[1].MAGI, 12);
    NewCharWindow& screen = frmNewChar();
    EXPECT_TRUE(screen.isVisible());
    EXPECT_FALSE(frmSendGetData().isVisible());
    ASSERT_EQ(screen.cmbClass->count(), 2);
    // The name was sent as "Warrior " with a trailing blank, which the combo box must not show.
    EXPECT_EQ(screen.cmbClass->itemText(0), QStringLiteral("Warrior"));
    EXPECT_EQ(screen.cmbClass->currentIndex(), 0);
    // The labels show the stats of the selected class, here index 0, so these are the Warrior's
    // numbers and not those of the Mage, who was read last.
    EXPECT_EQ(screen.lblHP->text(), QStringLiteral("110"));
    EXPECT_EQ(screen.lblMP->text(), QStringLiteral("20"));
    EXPECT_EQ(screen.lblSP->text(), QStringLiteral("55"));
    EXPECT_EQ(screen.lblSTR->text(), QStringLiteral("9"));
    EXPECT_EQ(screen.lblDEF->text(), QStringLiteral("8"));
    EXPECT_EQ(screen.lblSPEED->text(), QStringLiteral("4"));
    EXPECT_EQ(screen.lblMAGI->text(), QStringLiteral("2"));

    // One class only: exactly one entry, and the earlier classes are gone.
    Dispatch({"NEWCHARCLASSES", "0", "Rogue", "90", "10", "80", "6", "5", "9", "1"});
    // A highest index of 0 still means one class. The box and the labels must follow the smaller
    // table, or the player could pick an entry that no longer exists.
    EXPECT_EQ(Classes.Size(), 1);
    EXPECT_EQ(screen.cmbClass->count(), 1);
    EXPECT_EQ(screen.lblSPEED->text(), QStringLiteral("9"));
}

// Same field layout as the list for the new character screen, but this message only fills the
// table and must not open that screen.
TEST_F(DispatchTest, ClassesDataFillsTheTableWithoutShowingAnything) {
    Dispatch({"CLASSESDATA", "0", "Rogue", "90", "10", "80", "6", "5", "9", "1"});
    ASSERT_EQ(Classes.Size(), 1);
    EXPECT_EQ(Classes[0].SP, 80);
    EXPECT_FALSE(frmNewChar().isVisible());
}

TEST_F(DispatchTest, InGameShowsTheGameWindowInPlaceOfTheStatusWindow) {
    frmSendGetData().show();
    Dispatch({"INGAME"});
    EXPECT_TRUE(GameRunning);
    EXPECT_TRUE(frmVelmar().isVisible());
    EXPECT_FALSE(frmSendGetData().isVisible());
    EXPECT_EQ(frmVelmar().windowTitle(), QStringLiteral("Velmar Engine"));
    EXPECT_EQ(frmVelmar().picScreen->size(), QSize(512, 384));
    EXPECT_TRUE(frmVelmar().txtChat->isReadOnly());
}

// One vital message and its outcome. The maximum comes before the value, in the order in which the
// message carries them.
struct VitalCase {
    const char* name;
    const char* maximum;
    const char* value;
    Long stored;
    const char* caption;  // nullptr: the caption keeps its text
};

TEST_F(DispatchTest, VitalMessagesStoreCutValuesAndShowPercent) {
    // A value above the maximum is cut to it (5 of 3 is stored as 3), but a negative one is kept:
    // -1 of 3 is -33.3 and rounds down to -34%. With a maximum of 0 there is no percentage to work
    // out, so the caption stays. 29 of 100 catches arithmetic in binary fractions, where 0.29 *
    // 100 falls just short of 29 and would be cut to 28.
    const VitalCase cases[] = {
        {"PLAYERHP", "3", "2", 2, "66%"},     {"PLAYERHP", "3", "5", 3, "100%"},
        {"PLAYERHP", "3", "-1", -1, "-34%"},  {"PLAYERHP", "0", "7", 0, nullptr},
        {"PLAYERHP", "100", "29", 29, "29%"}, {"PLAYERMP", "40", "10", 10, "25%"},
        {"PLAYERSP", "7", "7", 7, "100%"},
    };
    for (const VitalCase& vital : cases) {
        GameWindow& window = frmVelmar();
        // All three captions get a known text, so the row with a maximum of 0 can prove that its
        // label was left alone.
        for (QLabel* label : {window.lblHP, window.lblMP, window.lblSP}) {
            label->setText(QStringLiteral("old"));
        }
        Dispatch({vital.name, vital.maximum, vital.value});
        const std::string name = vital.name;
        const KnownPlayer& player = KnownPlayers[4];
        QLabel* label = name == "PLAYERHP"   ? window.lblHP
                        : name == "PLAYERMP" ? window.lblMP
                                             : window.lblSP;
        const Long stored = name == "PLAYERHP"   ? player.HP
                            : name == "PLAYERMP" ? player.MP
                                                 : player.SP;
        EXPECT_EQ(stored, vital.stored) << vital.name << " " << vital.value;
        EXPECT_EQ(label->text().toStdString(), vital.caption ? vital.caption : "old")
            << vital.name << " " << vital.maximum << " " << vital.value;
    }
    // The maximum is stored as sent. The last PLAYERHP row carried 100 and the only PLAYERMP row
    // 40.
    EXPECT_EQ(KnownPlayers[4].MaxHP, 100);
    EXPECT_EQ(KnownPlayers[4].MaxMP, 40);
}

TEST_F(DispatchTest, PlayerDataFillsTheEntryAndStopsTheLocalPlayersHeldArrows) {
    // Player 9 is put in the middle of a step. New data places a player squarely on a tile, so the
    // leftover offset and movement must be cleared.
    KnownPlayers[9].OffsetX = 12;
    KnownPlayers[9].Movement = MovementWalking;
    HeldUp = HeldLeft = HeldShift = HeldCtrl = true;
    // Field order: player number, name, sprite, map, X, Y, direction, access, PK.
    Dispatch({"PLAYERDATA", "9", "Stranger", "3", "12", "5", "6", "2", "1", "0"});
    EXPECT_TRUE(HeldUp) << "another player's data leaves the keys alone";
    const KnownPlayer& other = KnownPlayers[9];
    EXPECT_EQ(other.Name.Trimmed(), "Stranger");
    EXPECT_EQ(other.Sprite, 3);
    EXPECT_EQ(other.Map, 12);
    EXPECT_EQ(other.X, 5);
    EXPECT_EQ(other.Y, 6);
    EXPECT_EQ(other.Dir, DirLeft);
    EXPECT_EQ(other.Access, 1);
    EXPECT_EQ(other.OffsetX, 0);
    EXPECT_EQ(other.Movement, MovementStanding);

    Dispatch({"PLAYERDATA", "4", "Aldric", "1", "1", "0", "0", "0", "0", "1"});
    EXPECT_FALSE(HeldUp || HeldDown || HeldLeft || HeldRight);
    // Only the arrows are let go. Shift and Ctrl stay held, so the handler must not simply reset
    // every key flag.
    EXPECT_TRUE(HeldShift && HeldCtrl);
    EXPECT_EQ(KnownPlayers[4].PK, 1);

    // A player leaving the game: a blank name frees the entry.
    Dispatch({"PLAYERDATA", "9", "", "0", "0", "0", "0", "0", "0", "0"});
    EXPECT_FALSE(PlayerInUse(9));
}

// X and Y take the new square at once, and the offset draws the player back where the step began.
// Direction 2, left, starts at offset 32, one square to the right of the new position. An unknown
// direction such as 7 gets no offset.
TEST_F(DispatchTest, PlayerMoveStartsTheSlideOnTheSideItCameFrom) {
    const std::tuple<const char*, int, int> cases[] = {
        {"0", 0, 32}, {"1", 0, -32}, {"2", 32, 0}, {"3", -32, 0}, {"7", 0, 0}};
    for (const auto& [dir, offsetX, offsetY] : cases) {
        // A leftover offset on both axes shows that the handler writes both of them, including the
        // zero ones and the pair for the unknown direction.
        KnownPlayers[8].OffsetX = 5;
        KnownPlayers[8].OffsetY = 5;
        Dispatch({"PLAYERMOVE", "8", "4", "3", dir, "2"});
        const KnownPlayer& player = KnownPlayers[8];
        EXPECT_EQ(player.X, 4);
        EXPECT_EQ(player.Y, 3);
        EXPECT_EQ(player.OffsetX, offsetX) << dir;
        EXPECT_EQ(player.OffsetY, offsetY) << dir;
        EXPECT_EQ(player.Movement, MovementRunning);
    }
}

TEST_F(DispatchTest, DirPositionAndAttackMessages) {
    KnownPlayers[8].OffsetY = 20;
    KnownPlayers[8].Movement = MovementWalking;
    Dispatch({"PLAYERDIR", "8", "3"});
    EXPECT_EQ(KnownPlayers[8].Dir, DirRight);
    EXPECT_EQ(KnownPlayers[8].OffsetY, 0);
    EXPECT_EQ(KnownPlayers[8].Movement, MovementStanding);

    // PLAYERXY names no player, so it moves the local one, entry 4. The step under way is dropped,
    // or the player would be drawn beside the square just set.
    KnownPlayers[4].OffsetX = -16;
    KnownPlayers[4].Movement = MovementRunning;
    Dispatch({"PLAYERXY", "7", "9"});
    EXPECT_EQ(KnownPlayers[4].X, 7);
    EXPECT_EQ(KnownPlayers[4].Y, 9);
    EXPECT_EQ(KnownPlayers[4].OffsetX, 0);
    EXPECT_EQ(KnownPlayers[4].Movement, MovementStanding);

    // A fixed clock lets the time of the strike be compared exactly.
    SetTickSource([] { return 123456; });
    Dispatch({"ATTACK", "8"});
    EXPECT_EQ(KnownPlayers[8].Striking, 1);
    EXPECT_EQ(KnownPlayers[8].LastStrikeAt, 123456);
}

TEST_F(DispatchTest, StatsWeatherAndTime) {
    // 255 is the highest value the last stat accepts here; the malformed messages below include
    // the same message with 256.
    Dispatch({"PLAYERSTATS", "10", "11", "12", "255"});
    EXPECT_EQ(KnownPlayers[4].STR, 10);
    EXPECT_EQ(KnownPlayers[4].DEF, 11);
    EXPECT_EQ(KnownPlayers[4].SPEED, 12);
    EXPECT_EQ(KnownPlayers[4].MAGI, 255);
    Dispatch({"WEATHER", "2"});
    Dispatch({"TIME", "1"});
    EXPECT_EQ(WeatherState, 2);
    EXPECT_EQ(DayPhase, 1);
}

TEST_F(DispatchTest, InventoryMessagesRefillTheList) {
    Items[1].Name = "Gold";
    Items[1].Type = ItemTypeCurrency;
    Items[2].Name = "Short Sword";
    Items[2].Type = ItemTypeWeapon;
    // The message is put together piece by piece: the name, then item number, amount and
    // durability for each slot. Slots count from 1 and list rows from 0, so slot 3 is found at
    // lines[2].
    std::string message = ServerMessage({"PLAYERINV"});
    for (int s = 1; s <= InventorySize; ++s) {
        const int num = s == 3 ? 1 : s == 2 ? 2 : 0;
        message += ServerMessage({std::to_string(num), s == 3 ? "100" : "0", "0"});
    }
    DispatchServerMessage(message);
    Dispatch({"PLAYERWORNEQ", "0", "2", "0", "0"});
    std::vector<std::string> lines = ListLines(*frmVelmar().lstInv);
    ASSERT_EQ(lines.size(), 50U);
    EXPECT_EQ(lines[0], "<free inventory slot>");
    EXPECT_EQ(lines[1], "2: Short Sword (worn)");
    EXPECT_EQ(lines[2], "3: Gold (100)");
    EXPECT_EQ(frmVelmar().lstInv->currentRow(), 0);

    // Slot 50 is the last valid one. It gets the same item as the worn slot 2 but is listed
    // without "(worn)", so the mark follows the slot number and not the item.
    Dispatch({"PLAYERINVUPDATE", "50", "2", "0", "40"});
    EXPECT_EQ(KnownPlayers[4].Inv[50].Dur, 40);
    EXPECT_EQ(ListLines(*frmVelmar().lstInv)[49], "50: Short Sword");
}

TEST_F(DispatchTest, SpellListShowsFreeSlotsAndNamedSpells) {
    Spells[9].Name = "Fire Bolt";
    std::string message = ServerMessage({"SPELLS"});
    for (int s = 1; s <= SpellSlotCount; ++s) {
        message += ServerMessage({s == 3 ? "9" : "0"});
    }
    DispatchServerMessage(message);
    // isVisibleTo asks whether the panel would show if the game window did. The window itself
    // isn't shown in this test, so isVisible would be false in either case.
    EXPECT_TRUE(frmVelmar().picPlayerSpells->isVisibleTo(&frmVelmar()));
    std::vector<std::string> expected(20, "<free spells slot>");
    expected[2] = "3: Fire Bolt";
    EXPECT_EQ(ListLines(*frmVelmar().lstSpells), expected);
    EXPECT_EQ(KnownPlayers[4].Spell[3], 9);
    EXPECT_EQ(frmVelmar().lstSpells->currentRow(), 0);
}

// All six kinds share one log and end in a colour number, which picks the colour of the whole
// line. The lower-case "playermsg" goes the same way as the others.
TEST_F(DispatchTest, ChatMessagesAppendColouredLines) {
    Dispatch({"GLOBALMSG", "Aldric has joined Velmar Engine!", "8"});
    Dispatch({"playermsg", "Stay out of the caves.", "12"});
    Dispatch({"MAPMSG", "A wolf howls.", "0"});
    Dispatch({"ADMINMSG", "Reboot soon", "15"});
    Dispatch({"SAYMSG", "hello", "3"});
    Dispatch({"BROADCASTMSG", "hi all", "13"});
    EXPECT_EQ(ChatLines(), (std::vector<std::pair<std::string, QColor>>{
                               {"Aldric has joined Velmar Engine!", QColor(128, 128, 128)},
                               {"Stay out of the caves.", QColor(255, 0, 0)},
                               {"A wolf howls.", QColor(96, 96, 96)},  // black, lightened
                               {"Reboot soon", QColor(255, 255, 255)},
                               {"hello", QColor(0, 128, 128)},
                               {"hi all", QColor(255, 0, 255)},
                           }));
}

// Each of these lacks a field, holds a number too wide for its field or names an entry outside
// its table; none may change a table or a window.
TEST_F(DispatchTest, MalformedMessagesChangeNothing) {
    // Several of these go wrong only late: the third character's level, the very last field of its
    // ALLCHARS, is too large, and the class list announcing two classes holds one. A handler that
    // wrote fields as it read them would leave half a message behind, so everything has to be read
    // and checked before anything is stored.
    const std::vector<std::string> malformed = {
        ServerMessage({"ALERTMSG"}),
        ServerMessage({"ALLCHARS", "Aldric", "Warrior", "12", "", "Warrior"}),
        ServerMessage({"ALLCHARS", "A", "W", "1", "B", "W", "1", "C", "W", "99999999999"}),
        ServerMessage({"LOGINOK", "71"}),
        ServerMessage({"LOGINOK", "0"}),
        ServerMessage({"LOGINOK"}),
        ServerMessage({"NEWCHARCLASSES", "1", "Warrior", "1", "2", "3", "4", "5", "6", "7"}),
        ServerMessage({"NEWCHARCLASSES", "256", "Warrior", "1", "2", "3", "4", "5", "6", "7"}),
        ServerMessage({"NEWCHARCLASSES", "0", "Warrior", "1", "2", "3", "400", "5", "6", "7"}),
        ServerMessage({"CLASSESDATA", "0", "Warrior", "1", "2", "3"}),
        ServerMessage({"PLAYERINV", "1", "2", "3"}),
        ServerMessage({"PLAYERINVUPDATE", "51", "1", "1", "1"}),
        ServerMessage({"PLAYERINVUPDATE", "0", "1", "1", "1"}),
        ServerMessage({"PLAYERINVUPDATE", "3", "256", "1", "1"}),
        ServerMessage({"PLAYERINVUPDATE", "3", "1", "1", "40000"}),
        ServerMessage({"PLAYERWORNEQ", "1", "2", "3"}),
        ServerMessage({"PLAYERHP", "10"}),
        ServerMessage({"PLAYERHP", "3000000000", "5"}),
        ServerMessage({"PLAYERSTATS", "1", "2", "3", "256"}),
        ServerMessage({"PLAYERDATA", "0", "X", "1", "1", "1", "1", "1", "0", "0"}),
        ServerMessage({"PLAYERDATA", "71", "X", "1", "1", "1", "1", "1", "0", "0"}),
        ServerMessage({"PLAYERDATA", "5", "X", "40000", "1", "1", "1", "1", "0", "0"}),
        ServerMessage({"PLAYERDATA", "5", "X", "1", "1", "1", "1", "1", "0"}),
        ServerMessage({"PLAYERMOVE", "5", "1", "1", "1"}),
        ServerMessage({"PLAYERMOVE", "-3", "1", "1", "1", "1"}),
        ServerMessage({"PLAYERDIR", "99", "1"}),
        ServerMessage({"PLAYERXY", "300", "1"}),
        ServerMessage({"ATTACK", "71"}),
        ServerMessage({"ATTACK"}),
        ServerMessage({"GLOBALMSG", "text", "16"}),
        ServerMessage({"GLOBALMSG", "text", "-1"}),
        ServerMessage({"MAPMSG", "text"}),
        ServerMessage({"SPELLS", "1", "2", "3"}),
        ServerMessage({"WEATHER"}),
        ServerMessage({"TIME", "9999999999"}),
        // Without the separator that ends it, a field is not there.
        std::string("LOGINOK") + FieldSeparator + "5",
        std::string("ALERTMSG"),
        std::string(),
    };
    // The argument is the highest index, so this leaves exactly one entry, number 0. Its name
    // shows whether a rejected class list touched the table.
    Classes.Resize(0);
    Classes[0].Name = "Kept";
    WeatherState = 1;
    DayPhase = 1;
    // A copy of the whole table, taken before the first message, so a change to any player's entry
    // is noticed and not just one to the entry a message names.
    const auto players = KnownPlayers;
    for (const std::string& message : malformed) {
        // A new one for each message, so its record starts empty and a box opened by mistake is
        // blamed on the right message.
        BoxAnswerer boxes;
        DispatchServerMessage(message);
        EXPECT_TRUE(boxes.Seen().empty());
        EXPECT_TRUE(KnownPlayers == players) << SplitMessage(message).front();
        EXPECT_EQ(LocalPlayerIndex, 4);
        // Fatal, because the next line reads entry 0.
        ASSERT_EQ(Classes.Size(), 1);
        EXPECT_EQ(Classes[0].Name.Trimmed(), "Kept");
        EXPECT_EQ(WeatherState, 1);
        EXPECT_EQ(DayPhase, 1);
        EXPECT_EQ(ChatLines().size(), 0U);
        // Goes through whatever top-level windows exist, so a screen opened by the wrong handler
        // is caught too.
        for (QWidget* window : QApplication::topLevelWidgets()) {
            EXPECT_FALSE(window->isVisible())
                << window->objectName().toStdString() << " after " << SplitMessage(message).front();
        }
    }
}

// Before any "loginok" the local player is unknown: its messages are ignored.
TEST_F(DispatchTest, LocalPlayerMessagesWaitForTheLogin) {
    LocalPlayerIndex = 0;
    const auto players = KnownPlayers;
    Dispatch({"PLAYERHP", "10", "5"});
    Dispatch({"PLAYERSTATS", "1", "2", "3", "4"});
    Dispatch({"PLAYERXY", "1", "2"});
    Dispatch({"PLAYERINVUPDATE", "3", "1", "1", "1"});
    EXPECT_TRUE(KnownPlayers == players);
    // "0%" is the caption the label starts with. Had the message been handled, it would read 50%.
    EXPECT_EQ(frmVelmar().lblHP->text(), QStringLiteral("0%"));
}

// Needs no fixture, as the function works on its arguments alone. C++ division cuts toward zero,
// so -100 / 3 gives -33 where -34 is wanted, while the exact -300 / 3 must stay -100. The last row
// multiplies the largest 32-bit value by 100, which fits only in a wider type.
TEST(VitalPercent, RoundsDown) {
    const std::tuple<long long, long long, long long> cases[] = {{2, 3, 66},
                                                                 {-1, 3, -34},
                                                                 {3, 3, 100},
                                                                 {29, 100, 29},
                                                                 {0, 5, 0},
                                                                 {-3, 3, -100},
                                                                 {2147483647, 2147483647, 100}};
    for (const auto& [value, maximum, percent] : cases) {
        EXPECT_EQ(VitalPercent(value, maximum), percent) << value << "/" << maximum;
    }
}

}  // namespace
