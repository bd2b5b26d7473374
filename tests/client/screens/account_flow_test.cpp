// The account and character flows end to end against a scripted server that speaks the server's
// messages byte for byte: each screen's request, the server's answers moving the screens on, the
// entry into the game window, and a server that is down.
#include <QComboBox>
#include <QElapsedTimer>
#include <QListWidget>
#include <QTextBlock>
#include <QTextEdit>

#include "client/screens/chars_window.h"
#include "client/screens/delete_account_window.h"
#include "client/screens/login_window.h"
#include "client/screens/main_menu_window.h"
#include "client/screens/new_account_window.h"
#include "client/screens/new_char_window.h"
#include "client/screens/status_window.h"
#include "client/support/screen_fixture.h"
#include "client/support/scripted_server.h"
#include "client/view/game_window.h"

namespace {

// Puts the real client screens on a loopback link to a server whose answers the test writes
// itself. LogIn takes a test as far as the character list and leaves the received bytes cleared,
// so the next ExpectRequest compares just the following request. AlertAndClose and
// ExpectAlertOverMainMenu cover the way back: the server sends an alert and hangs up, and the
// client shows a box and the main menu. The box list keeps growing through a test, so waits on it
// count from the test's start.
struct AccountFlowTest : ScreenTest {
    ScriptedServer server;
    BoxAnswerer boxes;

    void SetUp() override {
        ScreenTest::SetUp();
        StartClient();
        // This sets the target but opens no connection: the first request in a test is what brings
        // the server its first peer.
        PrepareServerLink("127.0.0.1", server.Port());
    }

    // Waits for exactly this request from the client, then forgets what came.
    void ExpectRequest(const std::string& expected) {
        // The wait runs by length and the comparison by content, so a request of the right size
        // with wrong fields still fails on the next line. A failed ASSERT leaves this helper, not
        // the calling test.
        ASSERT_TRUE(server.WaitForBytes(expected.size())) << "got " << server.Received().size();
        EXPECT_EQ(server.Received(), expected);
        // Without this the next request would be compared together with the bytes of this one.
        server.ClearReceived();
    }

    // The server's account-stage answer: an alert, then the connection closes.
    void AlertAndClose(const std::string& text) {
        server.Write(Framed({"ALERTMSG", text}));
        // disconnectFromHost sends what is still waiting to be written before it closes, so the
        // alert reaches the client ahead of the disconnect.
        server.Peer()->disconnectFromHost();
    }

    // The wait for one box is already met if an earlier box was seen. A test that has had boxes
    // before must first wait for the higher count itself, so that back() is the alert meant here.
    void ExpectAlertOverMainMenu(const std::string& text) {
        ASSERT_TRUE(boxes.WaitForBoxes(1));
        EXPECT_EQ(boxes.Seen().back().title, QStringLiteral("Velmar Engine"));
        EXPECT_EQ(boxes.Seen().back().text.toStdString(), text);
        EXPECT_TRUE(frmMainMenu().isVisible());
        EXPECT_FALSE(frmSendGetData().isVisible());
    }

    void ExpectStatus(const char* text) {
        EXPECT_TRUE(frmSendGetData().isVisible());
        EXPECT_EQ(frmSendGetData().lblStatus->text().toStdString(), text);
    }

    // Goes from the main menu to the character list. The name is typed with blanks around it and
    // expected without them, so the trimming is checked on each login. The caller must start with
    // the main menu ready to be clicked.
    void LogIn() {
        Click(frmMainMenu(), "lblLogin");
        Type(frmLogin(), "txtName", QStringLiteral("  Aldric "));
        Type(frmLogin(), "txtPassword", QStringLiteral("s3cret"));
        Click(frmLogin(), "lblConnect");
        ExpectRequest(Framed({"login", "Aldric", "s3cret", "0", "0", "1"}));
        ExpectStatus("Connected, sending login information...");
        EXPECT_FALSE(frmLogin().isVisible());
        // The fields come in threes, one group per slot: name, class, level. An empty name marks a
        // free slot, whatever class and level follow it.
        server.Write(
            Framed({"ALLCHARS", "Aldric", "Warrior", "3", "", "Warrior", "0", "", "Warrior", "0"}));
        ASSERT_TRUE(QTest::qWaitFor([] { return frmChars().isVisible(); }));
    }
};

// One row describes a full round: the menu button, the screen it opens, the button that sends, the
// exact bytes expected, the status line and the alert the server answers with.
struct AccountRequestCase {
    const char* menuButton;
    QMessageBox::StandardButton menuAnswer;
    // A function and not a reference, so building the table does not touch the windows; the loop
    // fetches the screen when its row runs.
    std::function<QWidget&()> screen;
    const char* actionButton;
    std::string expected;
    const char* status;
    const char* answer;
};

// The rows share one client and one server, so each round has to end on the main menu with the
// link down before the next can start.
TEST_F(AccountFlowTest, AccountRequestsAreSentAndTheAlertReturnsToTheMainMenu) {
    const AccountRequestCase cases[] = {
        {"lblNewAccount", QMessageBox::Yes, []() -> QWidget& { return frmNewAccount(); },
         "lblConnect", Framed({"newaccount", "Aldric", "s3cret"}),
         "Connected, sending new account information...", "Your account has been created!"},
        {"lblDeleteAccount", QMessageBox::Yes, []() -> QWidget& { return frmDeleteAccount(); },
         "lblDelete", Framed({"delaccount", "Aldric", "s3cret"}),
         "Connected, sending account deletion request ...", "Your account has been deleted."},
        {"lblLogin", QMessageBox::Yes, []() -> QWidget& { return frmLogin(); }, "lblConnect",
         Framed({"login", "Aldric", "s3cret", "0", "0", "1"}),
         "Connected, sending login information...", "Incorrect password."},
    };
    int peers = 0;
    for (const AccountRequestCase& request : cases) {
        // Boxes from earlier rounds stay in the list, so this round's boxes are counted from here.
        const std::size_t boxesBefore = boxes.Seen().size();
        Click(frmMainMenu(), request.menuButton);
        QWidget& screen = request.screen();
        ASSERT_TRUE(screen.isVisible()) << request.menuButton;
        Type(screen, "txtName", QStringLiteral("Aldric"));
        Type(screen, "txtPassword", QStringLiteral(" s3cret  "));
        Click(screen, request.actionButton);
        ExpectRequest(request.expected);
        EXPECT_EQ(server.PeersTaken(), ++peers) << "each request after an alert connects again";
        ExpectStatus(request.status);
        EXPECT_FALSE(screen.isVisible());

        AlertAndClose(request.answer);
        // The delete row shows a question before the alert, and the comparison adds 1 for it. The
        // totals waited for are 0+1+0 = 1, then 1+1+1 = 3, then 3+1+0 = 4.
        ASSERT_TRUE(boxes.WaitForBoxes(boxesBefore + 1 +
                                       (std::string(request.menuButton) == "lblDeleteAccount")));
        ExpectAlertOverMainMenu(request.answer);
        EXPECT_FALSE(screen.isVisible());
        // The client learns of the disconnect through its event loop. If the link were still up,
        // the next request could go out on it and the peer count would not rise.
        ASSERT_TRUE(QTest::qWaitFor([] { return !LinkEstablished(); }));
    }
}

TEST_F(AccountFlowTest, LoginListsTheCharactersAndANewCharacterIsMadeOnTheSameLink) {
    LogIn();
    EXPECT_EQ(ListLines(*frmChars().lstChars),
              (std::vector<std::string>{"Aldric a level 3 Warrior", "Free Character Slot",
                                        "Free Character Slot"}));
    EXPECT_FALSE(frmSendGetData().isVisible());

    // Row 1 is the second slot, which is free; it comes back as slot 2 in the addchar request
    // below.
    frmChars().lstChars->setCurrentRow(1);
    Click(frmChars(), "lblNewChar");
    ExpectRequest(Framed({"getclasses"}));
    ExpectStatus("Connected, getting available classes...");
    EXPECT_EQ(server.PeersTaken(), 1);
    // The first field is the highest class index, so 1 announces two classes. Each is a name and
    // seven numbers, beginning with HP and MP and ending with MAGI.
    server.Write(Framed({"NEWCHARCLASSES", "1", "Warrior", "120", "30", "60", "8", "7", "5", "2",
                         "Mage", "80", "160", "40", "3", "4", "6", "11"}));
    ASSERT_TRUE(QTest::qWaitFor([] { return frmNewChar().isVisible(); }));
    NewCharWindow& screen = frmNewChar();
    EXPECT_FALSE(frmSendGetData().isVisible());
    EXPECT_EQ(screen.cmbClass->itemText(1), QStringLiteral("Mage"));
    // No class has been chosen yet, so the first one's values must be shown as soon as the screen
    // opens.
    EXPECT_EQ(screen.lblHP->text(), QStringLiteral("120"));
    screen.cmbClass->setCurrentIndex(1);
    EXPECT_EQ(screen.lblMP->text(), QStringLiteral("160"));
    EXPECT_EQ(screen.lblMAGI->text(), QStringLiteral("11"));

    Type(screen, "txtName", QStringLiteral("Mira"));
    Click(screen, "lblAddChar");
    // The 1 is Mage's index in the class box, counted from zero, while the 2 is list row 1 counted
    // from one.
    ExpectRequest(Framed({"addchar", "Mira", "0", "1", "2"}));
    ExpectStatus("Connected, sending character addition data...");
    EXPECT_EQ(server.PeersTaken(), 1);
    EXPECT_FALSE(screen.isVisible());
    AlertAndClose("Character has been created!");
    ExpectAlertOverMainMenu("Character has been created!");
}

TEST_F(AccountFlowTest, UsingACharacterEntersTheGameWindowWithTheGreeting) {
    LogIn();
    Click(frmChars(), "lblUseChar");
    ExpectRequest(Framed({"usechar", "1"}));
    ExpectStatus("Connected, sending char data...");

    std::string entry =
        Framed({"GLOBALMSG", "Aldric has joined Velmar Engine!", "8"}) + Framed({"LOGINOK", "6"}) +
        Framed({"CLASSESDATA", "0", "Warrior", "120", "30", "60", "8", "7", "5", "2"}) +
        Framed({"PLAYERHP", "120", "90"}) + Framed({"PLAYERMP", "30", "30"}) +
        Framed({"PLAYERSP", "60", "15"}) + Framed({"WEATHER", "0"}) + Framed({"TIME", "1"}) +
        Framed({"PLAYERMSG", "Welcome to Velmar Engine!  Version 0.0.1", "9"}) +
        Framed({"PLAYERMSG",
                "Type /help for help on commands.  Use arrow keys to move, hold "
                "down shift to run, and use ctrl to attack.",
                "3"}) +
        Framed({"PLAYERMSG", "MOTD: Mind the wolves.", "11"}) +
        Framed({"PLAYERMSG", "There are no other players online.", "13"});
    // The end of the entry arrives in pieces, the end character last.
    server.Write(entry);
    server.Write(std::string("INGAME") + FieldSeparator);
    QTest::qWait(20);
    EXPECT_FALSE(frmVelmar().isVisible());
    server.Write(std::string(1, PacketTerminator));
    ASSERT_TRUE(QTest::qWaitFor([] { return frmVelmar().isVisible(); }));

    EXPECT_TRUE(GameRunning);
    EXPECT_FALSE(frmSendGetData().isVisible());
    EXPECT_FALSE(frmChars().isVisible());
    EXPECT_EQ(LocalPlayerIndex, 6);
    EXPECT_EQ(frmVelmar().lblHP->text(), QStringLiteral("75%"));
    EXPECT_EQ(frmVelmar().lblSP->text(), QStringLiteral("25%"));
    EXPECT_EQ(DayPhase, 1);

    std::vector<std::pair<std::string, QColor>> lines;
    const QTextDocument& log = *frmVelmar().txtChat->document();
    for (QTextBlock block = log.firstBlock().next(); block.isValid(); block = block.next()) {
        lines.emplace_back(block.text().toStdString(),
                           block.begin().fragment().charFormat().foreground().color());
    }
    EXPECT_EQ(lines, (std::vector<std::pair<std::string, QColor>>{
                         {"Aldric has joined Velmar Engine!", QColor(128, 128, 128)},
                         {"Welcome to Velmar Engine!  Version 0.0.1", QColor(104, 104, 255)},
                         {"Type /help for help on commands.  Use arrow keys to move, hold down "
                          "shift to run, and use ctrl to attack.",
                          QColor(0, 128, 128)},
                         {"MOTD: Mind the wolves.", QColor(0, 255, 255)},
                         {"There are no other players online.", QColor(255, 0, 255)},
                     }));
    EXPECT_TRUE(boxes.Seen().empty());
}

// Messages behind an alert are still read and handled while its box is open.
TEST_F(AccountFlowTest, MessagesBehindAnAlertAreHandledWhileItsBoxIsOpen) {
    LogIn();
    const auto chatLines = [] { return frmVelmar().txtChat->document()->blockCount() - 1; };
    // The box stays open until the chat has a line, so the second message must be handled while
    // the alert is still waiting for its answer.
    boxes.AnswerOnlyWhen([&] { return chatLines() == 1; });
    server.Write(Framed({"ALERTMSG", "The server is going down."}));
    // Sent once the box is open: it has to be read by the box's own loop.
    bool boxOpenAtSend = false;
    // Has to be started before the wait below, which runs the event loop the timer needs. The
    // delay gives the alert time to open its box, and the flag records whether it had.
    QTimer::singleShot(100, [&] {
        boxOpenAtSend = QApplication::activeModalWidget() != nullptr;
        server.Write(Framed({"PLAYERMSG", "Saving the world.", "14"}));
    });
    ASSERT_TRUE(boxes.WaitForBoxes(1));
    EXPECT_TRUE(boxOpenAtSend);
    EXPECT_TRUE(boxes.Seen()[0].readyWhenAnswered);
    EXPECT_EQ(chatLines(), 1);
    // The server has not closed the link here, so the alert alone is enough to bring back the main
    // menu.
    EXPECT_TRUE(frmMainMenu().isVisible());
}

TEST_F(AccountFlowTest, ServerDownBoxComesAfterTheConnectionWait) {
    WebAddress = ServerDownWebAddress;
    // Port 0 lets the system pick a free port. The probe closes when the lambda returns, so
    // nothing listens there and connecting is refused.
    const quint16 refusing = [] {
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost, 0);
        return probe.serverPort();
    }();
    PrepareServerLink("127.0.0.1", refusing);
    Click(frmMainMenu(), "lblLogin");
    Type(frmLogin(), "txtName", QStringLiteral("Aldric"));
    Type(frmLogin(), "txtPassword", QStringLiteral("s3cret"));

    // While the client waits, only the status window is shown.
    bool onlyStatusShown = false;
    // Fires inside the Click below, which does not return until the wait is over. It must be set
    // beforehand, and the flag stays false if the client waits without running events.
    QTimer::singleShot(300, [&] {
        onlyStatusShown =
            frmSendGetData().isVisible() && !frmLogin().isVisible() && !frmMainMenu().isVisible() &&
            frmSendGetData().lblStatus->text() == QStringLiteral("Connecting to server...");
    });
    QElapsedTimer clock;
    clock.start();
    Click(frmLogin(), "lblConnect");
    const qint64 waited = clock.elapsed();
    EXPECT_TRUE(onlyStatusShown);
    ASSERT_EQ(boxes.Seen().size(), 1U);
    // A refused connection does not cut the wait short: the client holds on for 3 seconds. The
    // upper bound leaves 1.5 seconds for answering the box and for a slow machine.
    EXPECT_GE(waited, 3000);
    EXPECT_LT(waited, 4500);
    EXPECT_EQ(boxes.Seen()[0].text, ServerDownBoxText);
    EXPECT_TRUE(frmMainMenu().isVisible());
    EXPECT_FALSE(frmSendGetData().isVisible());
    EXPECT_FALSE(frmLogin().isVisible());
}

}  // namespace
