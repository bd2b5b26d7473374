// The client against the real holdmar --headless: its settings point it at the server, and the
// screens are driven as a player drives them, from a new account to the game window with its
// greeting, through the server's alerts and the character deletion, and with no server at all.
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QListWidget>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextEdit>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "client/screens/chars_window.h"
#include "client/screens/delete_account_window.h"
#include "client/screens/login_window.h"
#include "client/screens/main_menu_window.h"
#include "client/screens/new_account_window.h"
#include "client/screens/new_char_window.h"
#include "client/screens/status_window.h"
#include "client/support/screen_fixture.h"
#include "client/view/game_window.h"
#include "client/view/sheet_layout.h"
#include "common/ini_file.h"
#include "e2e/account_world.h"
#include "e2e/world_player.h"

namespace {

// Each line of the chat log with its colour as #rrggbb.
using ChatLines = std::vector<std::pair<std::string, std::string>>;

// Long enough for any answer of a server on the same machine.
constexpr int ServerAnswerMs = 5000;

struct ClientAgainstServer : ScreenTest {
    BoxAnswerer boxes;
    QTemporaryDir settingsFolder;

    // The client reads where the server is from its settings file, as the program does.
    void SetUp() override {
        ScreenTest::SetUp();
        const std::filesystem::path settings =
            std::filesystem::path(settingsFolder.path().toStdString()) / "tavrin.ini";
        std::ofstream(settings) << "[SETTINGS]\r\nServerAddress=127.0.0.1\r\nWebAddress="
                                << ServerDownWebAddress << "\r\n";
        LoadClientSettings(settings);
        StartClient();
    }

    // From the main menu: opens the screen, fills in name and password and presses its button.
    void Submit(const char* menuButton, QWidget& screen, const char* button, const QString& name,
                const QString& password) {
        Click(frmMainMenu(), menuButton);
        ASSERT_TRUE(screen.isVisible()) << menuButton;
        Type(screen, "txtName", name);
        Type(screen, "txtPassword", password);
        Click(screen, button);
    }

    void LogIn(const QString& name, const QString& password) {
        Submit("lblLogin", frmLogin(), "lblConnect", name, password);
        ASSERT_TRUE(QTest::qWaitFor([] { return frmChars().isVisible(); }, ServerAnswerMs));
        EXPECT_FALSE(frmSendGetData().isVisible());
    }

    // A picture under the build's screenshots folder.
    static void SaveScreenshot(const QImage& picture, const QString& name) {
        const QDir folder(QString::fromStdString((BuildFolder() / "screenshots").string()));
        ASSERT_TRUE(QDir().mkpath(folder.path()));
        EXPECT_TRUE(picture.save(folder.filePath(name)));
    }

    // The game view's last frame, whole, as a picture under the build's screenshots folder.
    void SaveShownFrame(const QString& name) {
        const QImage& shown = frmVelmar().picScreen->ShownFrame();
        ASSERT_EQ(shown.size(), QSize(ViewWidth, ViewHeight));
        SaveScreenshot(shown, name);
    }

    // The server's answer came as a box with its text, over the main menu.
    void ExpectBoxOverMainMenu(std::size_t boxCount, const std::string& text) {
        ASSERT_TRUE(boxes.WaitForBoxes(boxCount, ServerAnswerMs)) << "no box with " << text;
        EXPECT_EQ(boxes.Seen().back().title, QStringLiteral("Velmar Engine"));
        EXPECT_EQ(boxes.Seen().back().text.toStdString(), text);
        EXPECT_TRUE(frmMainMenu().isVisible());
        EXPECT_FALSE(frmSendGetData().isVisible());
    }
};

ChatLines ChatLogLines() {
    ChatLines lines;
    const QTextDocument& log = *frmVelmar().txtChat->document();
    // The log's first line is always empty.
    for (QTextBlock block = log.firstBlock().next(); block.isValid(); block = block.next()) {
        lines.emplace_back(
            block.text().toStdString(),
            block.begin().fragment().charFormat().foreground().color().name().toStdString());
    }
    return lines;
}

// A class's starting values on the new-character screen.
struct ClassValues {
    const char* name;
    const char* hp;
    const char* mp;
    const char* sp;
    const char* str;
    const char* def;
    const char* speed;
    const char* magi;
};

std::vector<std::string> ValuesShown(const NewCharWindow& screen) {
    std::vector<std::string> values;
    for (const QLabel* label : {screen.lblHP, screen.lblMP, screen.lblSP, screen.lblSTR,
                                screen.lblDEF, screen.lblSPEED, screen.lblMAGI}) {
        values.push_back(label->text().toStdString());
    }
    return values;
}

TEST_F(ClientAgainstServer, NewAccountAndCharacterEnterTheGameWindowWithTheGreeting) {
    HoldmarProcess server;
    ASSERT_TRUE(server.Start()) << server.Errors();

    Submit("lblNewAccount", frmNewAccount(), "lblConnect", QStringLiteral("Aldric"),
           QStringLiteral("s3cret"));
    ExpectBoxOverMainMenu(1, "Your account has been created!");
    EXPECT_TRUE(std::filesystem::exists(server.Folder() / "accounts" / "Aldric.ini"));

    LogIn(QStringLiteral("Aldric"), QStringLiteral("s3cret"));
    EXPECT_EQ(ListLines(*frmChars().lstChars),
              (std::vector<std::string>(3, "Free Character Slot")));

    Click(frmChars(), "lblNewChar");
    ASSERT_TRUE(QTest::qWaitFor([] { return frmNewChar().isVisible(); }, ServerAnswerMs));
    NewCharWindow& screen = frmNewChar();
    // The shipped classes; the vitals are those of a level-1 character, (stat / 2 + 1 + stat) x 2
    // of STR, MAGI and SPEED.
    const ClassValues shipped[] = {
        {"Warrior", "26", "4", "10", "8", "6", "3", "1"},
        {"Mage", "8", "28", "14", "2", "3", "4", "9"},
        {"Ranger", "16", "8", "22", "5", "4", "7", "2"},
    };
    ASSERT_EQ(screen.cmbClass->count(), 3);
    for (int index : {0, 2, 1}) {
        const ClassValues& c = shipped[index];
        screen.cmbClass->setCurrentIndex(index);
        EXPECT_EQ(screen.cmbClass->itemText(index).toStdString(), c.name);
        EXPECT_EQ(ValuesShown(screen),
                  (std::vector<std::string>{c.hp, c.mp, c.sp, c.str, c.def, c.speed, c.magi}))
            << c.name;
    }
    Type(screen, "txtName", QStringLiteral("Mira"));
    Click(screen, "lblAddChar");
    ExpectBoxOverMainMenu(2, "Character has been created!");

    LogIn(QStringLiteral("aldric"), QStringLiteral("S3CRET"));
    EXPECT_EQ(ListLines(*frmChars().lstChars),
              (std::vector<std::string>{"Mira a level 1 Mage", "Free Character Slot",
                                        "Free Character Slot"}));

    Click(frmChars(), "lblUseChar");
    ASSERT_TRUE(QTest::qWaitFor([] { return frmVelmar().isVisible(); }, ServerAnswerMs));
    EXPECT_TRUE(GameRunning);
    EXPECT_FALSE(frmSendGetData().isVisible());
    EXPECT_FALSE(frmChars().isVisible());
    EXPECT_EQ(LocalPlayerIndex, 1);
    EXPECT_EQ(MaxClasses, 2);
    EXPECT_EQ(frmVelmar().lblHP->text(), QStringLiteral("100%"));
    EXPECT_EQ(ChatLogLines(),
              (ChatLines{
                  {"Mira has joined Velmar Engine!", "#808080"},
                  {"Welcome to Velmar Engine!  Version 0.0.1", "#6868ff"},
                  {"Type /help for help on commands.  Use arrow keys to move, hold down shift "
                   "to run, and use ctrl to attack.",
                   "#008080"},
                  {"MOTD: Welcome to Velmar! Be kind to one another, and good hunting.", "#00ffff"},
                  {"There are no other players online.", "#ff00ff"},
              }));
    EXPECT_EQ(boxes.Seen().size(), 2U);
    EXPECT_EQ(server.Stop(), 0) << server.Errors();
}

struct RefusedRequest {
    const char* menuButton;
    std::function<QWidget&()> screen;
    const char* button;
    const char* name;
    const char* password;
    int boxesShown;  // the deletion asks first
    std::string alert;
};

// Each alert closes the connection, so every row also connects afresh.
TEST_F(ClientAgainstServer, ServerAlertsShowTheirTextAndReturnToTheMainMenu) {
    SeededServer world;
    world.AddAccount("Hero", "Secret", {{"Bob", 1}});
    world.Start();
    const std::string accountBefore = world.Process().ReadFile("accounts/hero.ini");

    const RefusedRequest cases[] = {
        {"lblLogin", []() -> QWidget& { return frmLogin(); }, "lblConnect", "Hero", "Wrong", 1,
         "Incorrect password."},
        {"lblLogin", []() -> QWidget& { return frmLogin(); }, "lblConnect", "Nobody", "Secret", 1,
         "That account name does not exist."},
        {"lblNewAccount", []() -> QWidget& { return frmNewAccount(); }, "lblConnect", "hero",
         "Other", 1, "Sorry, that account name is already taken!"},
        {"lblDeleteAccount", []() -> QWidget& { return frmDeleteAccount(); }, "lblDelete", "Hero",
         "Wrong", 2, "Incorrect password."},
    };
    std::size_t seen = 0;
    for (const RefusedRequest& request : cases) {
        SCOPED_TRACE(request.alert + " from " + request.menuButton);
        Submit(request.menuButton, request.screen(), request.button,
               QString::fromLatin1(request.name), QString::fromLatin1(request.password));
        seen += static_cast<std::size_t>(request.boxesShown);
        ExpectBoxOverMainMenu(seen, request.alert);
        EXPECT_FALSE(request.screen().isVisible());
        EXPECT_TRUE(QTest::qWaitFor([] { return !LinkEstablished(); }, ServerAnswerMs));
    }
    EXPECT_EQ(world.Process().ReadFile("accounts/hero.ini"), accountBefore);
    world.Stop();
}

TEST_F(ClientAgainstServer, DeleteCharAsksThenDeletesTheChosenCharacter) {
    SeededServer world;
    world.AddAccount("Hero", "Secret", {{"Bob", 1}, {"Carl", 0}});
    world.Start();
    const std::filesystem::path account = world.Process().Folder() / "accounts" / "hero.ini";

    LogIn(QStringLiteral("Hero"), QStringLiteral("Secret"));
    EXPECT_EQ(ListLines(*frmChars().lstChars),
              (std::vector<std::string>{"Bob a level 1 Mage", "Carl a level 1 Warrior",
                                        "Free Character Slot"}));
    frmChars().lstChars->setCurrentRow(1);

    boxes.AnswerYesNoWith(QMessageBox::No);
    Click(frmChars(), "lblDeleteChar");
    ASSERT_TRUE(boxes.WaitForBoxes(1));
    EXPECT_EQ(boxes.Seen()[0].text,
              QStringLiteral("Are you sure you wish to delete this character?"));
    EXPECT_TRUE(frmChars().isVisible());
    EXPECT_TRUE(LinkEstablished());
    EXPECT_EQ(ReadIniValue(account, "CHAR2", "Name"), "Carl");

    boxes.AnswerYesNoWith(QMessageBox::Yes);
    Click(frmChars(), "lblDeleteChar");
    ExpectBoxOverMainMenu(3, "Character has been deleted!");
    EXPECT_EQ(ReadIniValue(account, "CHAR2", "Name"), "");
    EXPECT_EQ(ReadIniValue(account, "CHAR1", "Name"), "Bob");
    EXPECT_EQ(world.Process().ReadFile("accounts/charlist.txt").find("Carl"), std::string::npos);

    LogIn(QStringLiteral("Hero"), QStringLiteral("Secret"));
    EXPECT_EQ(ListLines(*frmChars().lstChars),
              (std::vector<std::string>{"Bob a level 1 Mage", "Free Character Slot",
                                        "Free Character Slot"}));
    world.Stop();
}

// The arrow key walks the character on the server too: a watcher on the map sees the step, and
// held on at the map's right edge it takes the character into the neighbouring map.
TEST_F(ClientAgainstServer, TheRightArrowWalksToTheEdgeAndIntoTheNextMap) {
    SeededServer world;
    world.AddAccount("Hero", "Secret", {{"Bob", 0, 1, 14, 6, DirRight}});
    world.AddAccount("Eyes", "Secret", {{"Ann", 0, 1, 3, 3}});
    // Versions of their own, so that no map the client's cache kept from other worlds stands in.
    world.AddMap({1, 730501, 0, 0, 0, 2, {}});
    world.AddMap({2, 730502, 0, 0, 1, 0, {}});
    world.Start();
    Player watcher = EnterWithFirstCharacter("Eyes", "Secret");

    LogIn(QStringLiteral("Hero"), QStringLiteral("Secret"));
    frmChars().lstChars->setCurrentRow(0);
    Click(frmChars(), "lblUseChar");
    ASSERT_TRUE(
        QTest::qWaitFor([] { return frmVelmar().isVisible() && !AwaitingMap; }, ServerAnswerMs));
    const KnownPlayer& bob = KnownPlayers[LocalPlayerIndex];
    ASSERT_EQ(bob.Map, 1);
    watcher.client.Drain();

    frmVelmar().txtMyChat->setFocus();
    QTest::keyPress(frmVelmar().txtMyChat, Qt::Key_Right);
    ASSERT_TRUE(QTest::qWaitFor([&] { return bob.Map == 2 && !AwaitingMap; }, ServerAnswerMs));
    QTest::keyRelease(frmVelmar().txtMyChat, Qt::Key_Right);
    EXPECT_TRUE(LinkEstablished()) << "the server took every step";

    const std::vector<Pieces> seen = watcher.client.Until("PLAYERDATA");
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.front(), (Pieces{"PLAYERMOVE", std::to_string(LocalPlayerIndex), "15", "6",
                                    std::to_string(DirRight), std::to_string(MovementWalking)}));
    // Bob's departure: his data with map 0, and no step for the edge crossing itself.
    EXPECT_EQ(seen.size(), 2U);
    EXPECT_EQ(seen.back().at(1), std::to_string(LocalPlayerIndex));
    EXPECT_EQ(seen.back().at(4), "0");
    world.Stop();
}

// The starter world as a new player first sees it: the town with its trader and villager, and
// the chat log with the greeting and the answer to "/stats" typed on the keyboard. The game
// window is written as starter_town.png under the build's screenshots folder (docs/town.png is a
// copy).
TEST_F(ClientAgainstServer, ANewCharacterOfTheStarterWorldStandsInTheTown) {
    HoldmarProcess server(ServerWorld::Starter);
    ASSERT_TRUE(server.Start()) << server.Errors();
    Submit("lblNewAccount", frmNewAccount(), "lblConnect", QStringLiteral("Wanderer"),
           QStringLiteral("road123"));
    ExpectBoxOverMainMenu(1, "Your account has been created!");
    LogIn(QStringLiteral("Wanderer"), QStringLiteral("road123"));
    Click(frmChars(), "lblNewChar");
    ASSERT_TRUE(QTest::qWaitFor([] { return frmNewChar().isVisible(); }, ServerAnswerMs));
    Type(frmNewChar(), "txtName", QStringLiteral("Wren"));
    Click(frmNewChar(), "lblAddChar");
    ExpectBoxOverMainMenu(2, "Character has been created!");
    LogIn(QStringLiteral("Wanderer"), QStringLiteral("road123"));
    Click(frmChars(), "lblUseChar");
    ASSERT_TRUE(QTest::qWaitFor(
        [] {
            return frmVelmar().isVisible() && !AwaitingMap && MapNpcs[1].Num != 0 &&
                   MapNpcs[2].Num != 0;
        },
        ServerAnswerMs));
    // A few frames, so that the view shows the map as it now stands.
    QTest::qWait(300);

    EXPECT_EQ(CurrentMap.Name.Trimmed(), "Brindlewick");
    const KnownPlayer& wren = KnownPlayers[LocalPlayerIndex];
    EXPECT_EQ(wren.Map, 1);
    EXPECT_EQ(wren.X, 8);
    EXPECT_EQ(wren.Y, 6);
    const QImage& shown = frmVelmar().picScreen->ShownFrame();
    ASSERT_EQ(shown.size(), QSize(ViewWidth, ViewHeight));

    for (const char c : std::string("/stats")) {
        QTest::keyClick(frmVelmar().windowHandle(), c);
    }
    QTest::keyClick(frmVelmar().windowHandle(), Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor(
        [] {
            const ChatLines lines = ChatLogLines();
            return !lines.empty() && lines.back().first.starts_with("Critical Hit Chance: ");
        },
        ServerAnswerMs));
    // The stats come in the server's bright white.
    EXPECT_EQ(ChatLogLines().back().second, "#ffffff");
    QTest::qWait(100);
    SaveScreenshot(frmVelmar().grab().toImage(), QStringLiteral("starter_town.png"));
    EXPECT_EQ(server.Stop(), 0) << server.Errors();
}

// The fields beside the town as a character that walked out of it sees them: the road with the
// staff, the potion and the scroll of Firebolt beside it, and the goblins; written as
// starter_fields.png under the build's screenshots folder (docs/fields.png is a copy). The
// character stands on the fields' road, as an account file of an older server puts it.
TEST_F(ClientAgainstServer, ACharacterInTheStarterWorldsFieldsSeesTheRoadAndItsGoblins) {
    HoldmarProcess server(ServerWorld::Starter);
    std::filesystem::create_directories(server.Folder() / "accounts");
    server.WriteFile("accounts/wanderer.ini",
                     "[GENERAL]\r\nLogin=Wanderer\r\nPassword=road123\r\n[CHAR1]\r\nName=Wren\r\n"
                     "Class=0\r\nSprite=1\r\nLevel=1\r\nHP=26\r\nMap=2\r\nX=1\r\nY=6\r\nDir=3\r\n"
                     "Access=0\r\n");
    server.WriteFile("accounts/charlist.txt", "Wren\r\n");
    ASSERT_TRUE(server.Start()) << server.Errors();
    LogIn(QStringLiteral("Wanderer"), QStringLiteral("road123"));
    Click(frmChars(), "lblUseChar");
    ASSERT_TRUE(QTest::qWaitFor(
        [] {
            return frmVelmar().isVisible() && !AwaitingMap && MapNpcs[1].Num != 0 &&
                   MapNpcs[2].Num != 0 && MapNpcs[3].Num != 0;
        },
        ServerAnswerMs));
    QTest::qWait(300);

    EXPECT_EQ(CurrentMap.Name.Trimmed(), "Sunmeadow Fields");
    EXPECT_EQ(KnownPlayers[LocalPlayerIndex].Map, 2);
    SaveShownFrame(QStringLiteral("starter_fields.png"));
    EXPECT_EQ(server.Stop(), 0) << server.Errors();
}

// Nothing listens on the game port here.
TEST_F(ClientAgainstServer, WithNoServerTheServerDownBoxComesAfterTheConnectionWait) {
    QElapsedTimer clock;
    clock.start();
    Submit("lblLogin", frmLogin(), "lblConnect", QStringLiteral("Aldric"),
           QStringLiteral("s3cret"));
    const qint64 waited = clock.elapsed();
    ASSERT_EQ(boxes.Seen().size(), 1U);
    EXPECT_EQ(boxes.Seen()[0].text, ServerDownBoxText);
    EXPECT_GE(waited, ConnectWaitMs);
    EXPECT_LT(waited, ConnectWaitMs + 1500);
    EXPECT_TRUE(frmMainMenu().isVisible());
    EXPECT_FALSE(frmSendGetData().isVisible());
    EXPECT_FALSE(frmLogin().isVisible());
}

}  // namespace
