// The main menu and the account and character screens driven by their controls' names: captions,
// every button's action, the empty-field and name checks, and the Yes/No questions.
#include <QComboBox>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRadioButton>
#include <functional>

#include "client/screens/chars_window.h"
#include "client/screens/credits_window.h"
#include "client/screens/delete_account_window.h"
#include "client/screens/login_window.h"
#include "client/screens/main_menu_window.h"
#include "client/screens/new_account_window.h"
#include "client/screens/new_char_window.h"
#include "client/screens/status_window.h"
#include "client/support/screen_fixture.h"
#include "client/support/scripted_server.h"

namespace {

using WindowOf = std::function<QWidget&()>;

// A label's object name and the text it must show.
struct Control {
    const char* name;
    const char* text;
};

// What one window must look like when it is first created, before any test data has reached it.
struct ScreenLayout {
    WindowOf window;
    const char* caption;
    std::vector<Control> controls;
};

TEST_F(ScreenTest, WindowsCarryTheirCaptionsAndControls) {
    // The status line is expected empty because StartClient, which fills it, has not run in this
    // test. The class values are 0 because no class list has been loaded.
    const ScreenLayout screens[] = {
        {[]() -> QWidget& { return frmSendGetData(); }, "Velmar Engine", {{"lblStatus", ""}}},
        {[]() -> QWidget& { return frmMainMenu(); },
         "Velmar Engine 2",
         {{"lblLogin", "Login"},
          {"lblNewAccount", "New Account"},
          {"lblDeleteAccount", "Delete Account"},
          {"lblCredits", "Credits"},
          {"lblCancel", "Cancel"}}},
        {[]() -> QWidget& { return frmLogin(); },
         "Velmar Engine (Login)",
         {{"lblConnect", "Connect"}, {"lblCancel", "Cancel"}}},
        {[]() -> QWidget& { return frmNewAccount(); },
         "Velmar Engine (New Account)",
         {{"lblConnect", "Connect"}, {"lblCancel", "Cancel"}}},
        {[]() -> QWidget& { return frmDeleteAccount(); },
         "Velmar Engine (Delete Account)",
         {{"lblDelete", "Confirm Deletion"}, {"lblCancel", "Cancel"}}},
        {[]() -> QWidget& { return frmCredits(); },
         "Velmar Engine (Credits)",
         {{"lblCancel", "Cancel"}}},
        {[]() -> QWidget& { return frmChars(); },
         "Velmar Engine (Characters)",
         {{"lblUseChar", "Use Char"},
          {"lblNewChar", "New Char"},
          {"lblDeleteChar", "Delete Char"},
          {"lblCancel", "Cancel"}}},
        {[]() -> QWidget& { return frmNewChar(); },
         "Velmar Engine (New Character)",
         {{"lblHP", "0"},
          {"lblMP", "0"},
          {"lblSP", "0"},
          {"lblSTR", "0"},
          {"lblDEF", "0"},
          {"lblSPEED", "0"},
          {"lblMAGI", "0"},
          {"lblAddChar", "Add Char"},
          {"lblCancel", "Cancel"}}},
    };
    for (const ScreenLayout& screen : screens) {
        QWidget& window = screen.window();
        EXPECT_EQ(window.windowTitle().toStdString(), screen.caption);
        EXPECT_FALSE(window.windowFlags() & Qt::WindowCloseButtonHint) << screen.caption;
        // This hint combines the minimize and maximize bits, so either button alone makes the
        // check fail.
        EXPECT_FALSE(window.windowFlags() & Qt::WindowMinMaxButtonsHint) << screen.caption;
        for (const Control& control : screen.controls) {
            // The label is compared inside the condition so that a missing control is not
            // dereferenced.
            if (auto* label = ControlOf<QLabel>(window, control.name)) {
                EXPECT_EQ(label->text().toStdString(), control.text)
                    << screen.caption << " " << control.name;
            }
        }
    }
}

// The prompt texts and headings, found among each screen's plain captions.
TEST_F(ScreenTest, ScreensShowTheirHeadingsAndPrompts) {
    // Prompts have no names to look them up by, so each row lists texts that must occur somewhere
    // among the window's labels. Their order does not matter, and further labels are allowed.
    const std::pair<WindowOf, std::vector<const char*>> screens[] = {
        {[]() -> QWidget& { return frmMainMenu(); }, {"Main Menu"}},
        {[]() -> QWidget& { return frmLogin(); },
         {"Login", "Enter a account name and password.  ", "Name", "Password"}},
        {[]() -> QWidget& { return frmNewAccount(); },
         {"New Account",
          "Enter a account name and password.  You can name yourself whatever you want, we have "
          "no restrictions on names.",
          "Name", "Password"}},
        {[]() -> QWidget& { return frmDeleteAccount(); },
         {"Delete Account", "Enter a account name and password of the account you wish to delete.",
          "Name", "Password"}},
        {[]() -> QWidget& { return frmCredits(); }, {"Credits"}},
        {[]() -> QWidget& { return frmChars(); }, {"Chars"}},
        {[]() -> QWidget& { return frmNewChar(); },
         {"New Character", "Name", "Class", "HP", "MP", "SP", "STR", "DEF", "SPEED", "MAGI"}},
    };
    for (const auto& [window, texts] : screens) {
        std::vector<std::string> shown;
        // findChildren also goes into nested widgets, so a prompt is found at whatever depth it
        // sits.
        for (const QLabel* label : window().findChildren<QLabel*>()) {
            shown.push_back(label->text().toStdString());
        }
        for (const char* text : texts) {
            // The shown texts are std::string, so find compares characters and not the addresses
            // of the literals.
            EXPECT_NE(std::find(shown.begin(), shown.end(), text), shown.end()) << text;
        }
    }
    const QString credits = ControlOf<QLabel>(frmCredits(), "Label2")->text();
    EXPECT_TRUE(credits.contains(QStringLiteral("The Velmar team")));
}

TEST_F(ScreenTest, NewCharacterScreenStartsWithHiddenSexChoiceOnMale) {
    NewCharWindow& screen = frmNewChar();
    EXPECT_TRUE(screen.optMale->isChecked());
    EXPECT_EQ(screen.optMale->text(), QStringLiteral("Male"));
    EXPECT_EQ(screen.optFemale->text(), QStringLiteral("Female"));
    // isHidden is used because the screen has not been shown yet: isVisible would be false for
    // every child at this point, hidden or not.
    EXPECT_TRUE(screen.optMale->isHidden());
    EXPECT_TRUE(screen.optFemale->isHidden());
    // Needed for the caption check below, since a child of a window that is not shown is not
    // visible in any case.
    screen.show();
    for (const QLabel* label : screen.findChildren<QLabel*>()) {
        if (label->text() == QStringLiteral("Sex")) {
            EXPECT_FALSE(label->isVisible());
        }
    }
}

TEST_F(ScreenTest, PasswordBoxesMaskEveryCharacterAndBoxesHoldTwenty) {
    const std::pair<WindowOf, bool> boxes[] = {
        {[]() -> QWidget& { return frmLogin(); }, true},
        {[]() -> QWidget& { return frmNewAccount(); }, true},
        {[]() -> QWidget& { return frmDeleteAccount(); }, true},
        {[]() -> QWidget& { return frmNewChar(); }, false},
    };
    for (const auto& [window, hasPassword] : boxes) {
        // These are 25 letters, of which the box must keep the first 20.
        Type(window(), "txtName", QStringLiteral("abcdefghijklmnopqrstuvwxy"));
        EXPECT_EQ(ControlOf<QLineEdit>(window(), "txtName")->text().size(), 20);
        if (hasPassword) {
            Type(window(), "txtPassword", QStringLiteral("secret"));
            QLineEdit* password = ControlOf<QLineEdit>(window(), "txtPassword");
            EXPECT_EQ(password->maxLength(), 20);
            // text() returns what was typed and displayText() what is drawn, so the pair shows
            // that masking leaves the value intact. Six letters give six stars.
            EXPECT_EQ(password->text(), QStringLiteral("secret"));
            window().show();
            EXPECT_EQ(password->displayText(), QStringLiteral("******"));
        }
    }
}

// Sets each value to the opposite of what a fresh start should give, so that a reset StartClient
// leaves out shows up as a failure.
TEST_F(ScreenTest, StartClientShowsOnlyTheMainMenuWithClearedTables) {
    KnownPlayers[5].Name = "Someone";
    KnownPlayers[5].Spell[2] = 9;
    DoorOpened[3][4] = 1;
    GameRunning = true;
    AwaitingMap = false;
    MapEditorActive = true;
    ItemEditorOpen = true;

    StartClient();
    EXPECT_TRUE(frmMainMenu().isVisible());
    EXPECT_FALSE(frmSendGetData().isVisible());
    EXPECT_EQ(frmSendGetData().lblStatus->text(), QStringLiteral("Initializing TCP settings..."));
    EXPECT_FALSE(PlayerInUse(5));
    // The reset is partial: the player slot counts as free again, but its spell entry keeps the
    // old 9. Code that reuses a slot cannot rely on StartClient having cleared the spells.
    EXPECT_EQ(KnownPlayers[5].Spell[2], 9);
    EXPECT_EQ(DoorOpened[3][4], 0);
    EXPECT_FALSE(GameRunning);
    EXPECT_TRUE(AwaitingMap);
    EXPECT_FALSE(MapEditorActive);
    EXPECT_FALSE(ItemEditorOpen);
    EXPECT_EQ(programEnds, 0);
}

// Delete Account is not among the rows because it asks a question first; the test for that
// question covers it.
TEST_F(ScreenTest, MainMenuButtonsLeadToTheirScreens) {
    const std::pair<const char*, WindowOf> buttons[] = {
        {"lblLogin", []() -> QWidget& { return frmLogin(); }},
        {"lblNewAccount", []() -> QWidget& { return frmNewAccount(); }},
        {"lblCredits", []() -> QWidget& { return frmCredits(); }},
    };
    for (const auto& [button, screen] : buttons) {
        // The previous round's click hid the menu, so it is shown again before the next button is
        // pressed.
        frmMainMenu().show();
        Click(frmMainMenu(), button);
        EXPECT_TRUE(screen().isVisible()) << button;
        EXPECT_FALSE(frmMainMenu().isVisible()) << button;
        screen().hide();
    }
    EXPECT_EQ(programEnds, 0);
}

TEST_F(ScreenTest, MainMenuCancelEndsTheProgram) {
    frmMainMenu().show();
    Click(frmMainMenu(), "lblCancel");
    // The fixture counts the request to end the program, which lets the test carry on and check
    // it.
    EXPECT_EQ(programEnds, 1);
}

// The same button is pressed twice, with No and then Yes. No must leave the menu as it was, so
// that the second press starts from the same place.
TEST_F(ScreenTest, DeleteAccountAsksFirstAndGoesOnlyOnYes) {
    BoxAnswerer boxes;
    frmMainMenu().show();
    // The answer has to be set before the click, because the box opens and is answered inside it.
    boxes.AnswerYesNoWith(QMessageBox::No);
    Click(frmMainMenu(), "lblDeleteAccount");
    ASSERT_EQ(boxes.Seen().size(), 1U);
    EXPECT_EQ(boxes.Seen()[0].title, QStringLiteral("Velmar Engine"));
    EXPECT_EQ(boxes.Seen()[0].text,
              QStringLiteral("You are on the path for a character deletion, are you sure you want "
                             "to go through with this?"));
    EXPECT_TRUE(frmMainMenu().isVisible());
    EXPECT_FALSE(frmDeleteAccount().isVisible());

    boxes.AnswerYesNoWith(QMessageBox::Yes);
    Click(frmMainMenu(), "lblDeleteAccount");
    // The list still holds the box answered with No, so the second question makes two.
    EXPECT_EQ(boxes.Seen().size(), 2U);
    EXPECT_TRUE(frmDeleteAccount().isVisible());
    EXPECT_FALSE(frmMainMenu().isVisible());
}

TEST_F(ScreenTest, CancelReturnsToTheMainMenu) {
    const WindowOf screens[] = {
        []() -> QWidget& { return frmLogin(); },
        []() -> QWidget& { return frmNewAccount(); },
        []() -> QWidget& { return frmDeleteAccount(); },
        []() -> QWidget& { return frmCredits(); },
    };
    for (const WindowOf& screen : screens) {
        screen().show();
        Click(screen(), "lblCancel");
        EXPECT_FALSE(screen().isVisible()) << screen().objectName().toStdString();
        EXPECT_TRUE(frmMainMenu().isVisible());
        // Otherwise the menu left open by this round would satisfy the next round's check.
        frmMainMenu().hide();
    }
}

// One attempt to send with a name or password that is empty or made of blanks. Such input has to
// be ignored without a message.
struct BlankCase {
    WindowOf window;
    const char* button;
    QString name;
    QString password;  // ignored by the new character screen
};

// A connected link shows that nothing was sent: the server would have received it.
TEST_F(ScreenTest, BlankNameOrPasswordDoesNothing) {
    ScriptedServer server;
    PrepareServerLink("127.0.0.1", server.Port());
    // The link is opened up front so that a request sent by mistake would reach the server at
    // once, without a connection attempt first.
    ASSERT_TRUE(OpenServerLink());
    ASSERT_TRUE(server.WaitForPeer());
    const WindowOf login = []() -> QWidget& { return frmLogin(); };
    const WindowOf newAccount = []() -> QWidget& { return frmNewAccount(); };
    const WindowOf deleteAccount = []() -> QWidget& { return frmDeleteAccount(); };
    const WindowOf newChar = []() -> QWidget& { return frmNewChar(); };
    // Empty text and blanks alone are both tried, in the name and in the password, so a check for
    // emptiness without trimming would let some rows through.
    const BlankCase cases[] = {
        {login, "lblConnect", "", "secret"},        {login, "lblConnect", "Aldric", ""},
        {login, "lblConnect", "   ", "secret"},     {newAccount, "lblConnect", "Aldric", "    "},
        {newAccount, "lblConnect", "", ""},         {deleteAccount, "lblDelete", "  ", "secret"},
        {deleteAccount, "lblDelete", "Aldric", ""}, {newChar, "lblAddChar", "   ", ""},
    };
    BoxAnswerer boxes;
    for (const BlankCase& blank : cases) {
        QWidget& screen = blank.window();
        screen.show();
        Type(screen, "txtName", blank.name);
        // The new character screen has no password box, and its row is judged by the name alone.
        if (screen.findChild<QLineEdit*>(QStringLiteral("txtPassword")) != nullptr) {
            Type(screen, "txtPassword", blank.password);
        }
        Click(screen, blank.button);
        EXPECT_TRUE(screen.isVisible()) << screen.objectName().toStdString();
        EXPECT_FALSE(frmSendGetData().isVisible());
        screen.hide();
    }
    // Gives bytes sent by mistake time to arrive; checking at once could find the buffer empty
    // just because they were still on their way.
    QTest::qWait(50);
    EXPECT_TRUE(server.Received().empty());
    // Unlike a name with refused characters, a blank field brings up no box.
    EXPECT_TRUE(boxes.Seen().empty());
}

// Both screens that create a name apply the same check. A refused name costs one box and the typed
// text, and the screen stays open without a connection being made.
TEST_F(ScreenTest, NameCheckRefusesCharactersOutsidePlainAscii) {
    ScriptedServer server;
    PrepareServerLink("127.0.0.1", server.Port());
    BoxAnswerer boxes;
    const std::pair<WindowOf, const char*> screens[] = {
        {[]() -> QWidget& { return frmNewAccount(); }, "lblConnect"},
        {[]() -> QWidget& { return frmNewChar(); }, "lblAddChar"},
    };
    // The refused character stands in the middle, at the end before a blank, and at the start. The
    // last name ends in 0x7f, which is within ASCII but still refused, so the highest character
    // allowed is the tilde, 0x7e.
    const QString names[] = {QStringLiteral("Ren\u00e9e"), QStringLiteral("Zo\u00eb "),
                             QStringLiteral("\u03a9mega"), QStringLiteral("Tab\x7f")};
    for (const auto& [window, button] : screens) {
        for (const QString& name : names) {
            QWidget& screen = window();
            screen.show();
            ControlOf<QLineEdit>(screen, "txtName")->setText(name);
            if (screen.findChild<QLineEdit*>(QStringLiteral("txtPassword")) != nullptr) {
                Type(screen, "txtPassword", QStringLiteral("secret"));
            }
            // Boxes add up over all rounds, so each click is checked against the count just before
            // it.
            const std::size_t before = boxes.Seen().size();
            Click(screen, button);
            ASSERT_EQ(boxes.Seen().size(), before + 1) << name.toStdString();
            EXPECT_EQ(boxes.Seen().back().title, QStringLiteral("Velmar Engine"));
            EXPECT_EQ(
                boxes.Seen().back().text,
                QStringLiteral("You cannot use high ascii chars in your name, please reenter."));
            // The refusal empties the name box, which is why each round sets the name anew.
            EXPECT_TRUE(ControlOf<QLineEdit>(screen, "txtName")->text().isEmpty());
            EXPECT_TRUE(screen.isVisible());
            EXPECT_FALSE(frmSendGetData().isVisible());
        }
    }
    EXPECT_EQ(server.PeersTaken(), 0);

    // Blanks inside and around the name and every printable character pass.
    frmNewAccount().show();
    // Covers the blank, 0x20, and the tilde, 0x7e, the two ends of the accepted range. The
    // password is still the one typed in the loop; with an empty one the click would do nothing.
    ControlOf<QLineEdit>(frmNewAccount(), "txtName")->setText(QStringLiteral(" A ~!{}_ "));
    Click(frmNewAccount(), "lblConnect");
    // One byte is enough here: that anything is sent shows the name passed.
    ASSERT_TRUE(server.WaitForBytes(1));
    // Two screens with four names each make 8 boxes, so the accepted name added none.
    EXPECT_EQ(boxes.Seen().size(), 2U * 4U);
}

TEST_F(ScreenTest, EscOnTheStatusWindowEndsTheProgram) {
    frmSendGetData().show();
    // Another key goes first, to show that Esc and not just any key press ends the program.
    QTest::keyClick(&frmSendGetData(), Qt::Key_A);
    EXPECT_EQ(programEnds, 0);
    QTest::keyClick(&frmSendGetData(), Qt::Key_Escape);
    EXPECT_EQ(programEnds, 1);
}

// The seven values all differ, so a label filled from the wrong field cannot pass unnoticed.
TEST_F(ScreenTest, ChoosingAClassShowsItsStartingValues) {
    Classes.Resize(1);
    Classes[1].Name = "Mage";
    Classes[1].HP = 120;
    Classes[1].MP = 340;
    Classes[1].SP = 56;
    Classes[1].STR = 3;
    Classes[1].DEF = 4;
    Classes[1].SPEED = 5;
    Classes[1].MAGI = 17;
    NewCharWindow& screen = frmNewChar();
    // The first item added to an empty combo box becomes current. Choosing index 1 is therefore a
    // real change, which the labels have to follow, and the class values must be in place before
    // it.
    screen.cmbClass->addItems({QStringLiteral("Warrior"), QStringLiteral("Mage")});
    screen.cmbClass->setCurrentIndex(1);
    EXPECT_EQ(screen.lblHP->text(), QStringLiteral("120"));
    EXPECT_EQ(screen.lblMP->text(), QStringLiteral("340"));
    EXPECT_EQ(screen.lblSP->text(), QStringLiteral("56"));
    EXPECT_EQ(screen.lblSTR->text(), QStringLiteral("3"));
    EXPECT_EQ(screen.lblDEF->text(), QStringLiteral("4"));
    EXPECT_EQ(screen.lblSPEED->text(), QStringLiteral("5"));
    EXPECT_EQ(screen.lblMAGI->text(), QStringLiteral("17"));
}

// Cancel goes one step back here, to the character list, and not to the main menu as on the login
// and account screens.
TEST_F(ScreenTest, NewCharacterCancelReturnsToTheCharacterList) {
    frmNewChar().show();
    Click(frmNewChar(), "lblCancel");
    EXPECT_FALSE(frmNewChar().isVisible());
    EXPECT_TRUE(frmChars().isVisible());
}

TEST_F(ScreenTest, CharacterListCancelClosesTheLinkAndShowsLogin) {
    ScriptedServer server;
    PrepareServerLink("127.0.0.1", server.Port());
    ASSERT_TRUE(OpenServerLink());
    ASSERT_TRUE(server.WaitForPeer());
    // Opened as well, to check that Cancel also hides a screen other than the list itself.
    frmCredits().show();
    frmChars().show();
    Click(frmChars(), "lblCancel");
    EXPECT_FALSE(LinkEstablished());
    // The client's side is closed as soon as the click returns, but the server hears of it through
    // the event loop. A peer that is gone and one that is no longer connected both count as
    // closed.
    EXPECT_TRUE(QTest::qWaitFor([&] {
        return server.Peer() == nullptr || server.Peer()->state() != QTcpSocket::ConnectedState;
    }));
    EXPECT_TRUE(frmLogin().isVisible());
    EXPECT_FALSE(frmChars().isVisible());
    EXPECT_FALSE(frmCredits().isVisible());
}

// One press of a character button: the row chosen in the list, the answer to a question if one
// comes, and the bytes and status line that should follow.
struct SlotCase {
    const char* button;
    int chosenRow;  // -1: no line chosen
    QMessageBox::StandardButton answer;
    std::string expected;  // empty: nothing sent
    const char* status;
};

TEST_F(ScreenTest, CharacterButtonsSendTheChosenSlot) {
    // The slot sent is the row plus one: row 2 gives 3, row 1 gives 2. With no line chosen, -1
    // gives 0, and the request is still sent.
    const SlotCase cases[] = {
        {"lblUseChar", 2, QMessageBox::Yes, Framed({"usechar", "3"}),
         "Connected, sending char data..."},
        {"lblUseChar", -1, QMessageBox::Yes, Framed({"usechar", "0"}),
         "Connected, sending char data..."},
        {"lblDeleteChar", 1, QMessageBox::Yes, Framed({"delchar", "2"}),
         "Connected, sending character deletion request..."},
        {"lblDeleteChar", -1, QMessageBox::Yes, Framed({"delchar", "0"}),
         "Connected, sending character deletion request..."},
        {"lblDeleteChar", 1, QMessageBox::No, "", ""},
    };
    for (const SlotCase& slot : cases) {
        // A new server and box list for each row start the peer and box counts at zero. That is
        // why the link must be closed before the round ends.
        ScriptedServer server;
        PrepareServerLink("127.0.0.1", server.Port());
        BoxAnswerer boxes;
        boxes.AnswerYesNoWith(slot.answer);
        CharsWindow& screen = frmChars();
        // The window is shared by all rounds, so the lines of the previous one have to go first.
        screen.lstChars->clear();
        screen.lstChars->addItems({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
        screen.lstChars->setCurrentRow(slot.chosenRow);
        if (slot.chosenRow < 0) {
            // The current row and the highlighted row are separate things in a list widget; both
            // are cleared so that no line counts as chosen.
            screen.lstChars->clearSelection();
        }
        screen.show();
        Click(screen, slot.button);
        if (slot.expected.empty()) {
            QTest::qWait(50);
            // No peer at all means that answering No stops the action before a connection is even
            // tried.
            EXPECT_EQ(server.PeersTaken(), 0);
            EXPECT_TRUE(screen.isVisible());
        } else {
            // The test has not opened the link, so the button has to connect by itself before it
            // sends.
            ASSERT_TRUE(server.WaitForBytes(slot.expected.size())) << slot.button;
            EXPECT_EQ(server.Received(), slot.expected);
            EXPECT_FALSE(screen.isVisible());
            EXPECT_TRUE(frmSendGetData().isVisible());
            EXPECT_EQ(frmSendGetData().lblStatus->text().toStdString(), slot.status);
        }
        // Deleting asks one question whether or not a line is chosen, while using a character goes
        // ahead without asking.
        if (std::string(slot.button) == "lblDeleteChar") {
            ASSERT_EQ(boxes.Seen().size(), 1U);
            EXPECT_EQ(boxes.Seen()[0].text,
                      QStringLiteral("Are you sure you wish to delete this character?"));
        } else {
            EXPECT_TRUE(boxes.Seen().empty());
        }
        // Ends the link to this round's server, so that the next row's request opens one to its
        // own.
        CloseServerLink();
        frmSendGetData().hide();
    }
}

// New Char relies on the link made at login and does not try to connect. Without one, the
// server-down box has to come within a second, whereas a login to a server that is down waits 3
// seconds first.
TEST_F(ScreenTest, NewCharWithoutALinkShowsTheServerDownBoxAtOnce) {
    WebAddress = ServerDownWebAddress;
    BoxAnswerer boxes;
    frmChars().show();
    QElapsedTimer clock;
    clock.start();
    Click(frmChars(), "lblNewChar");
    EXPECT_LT(clock.elapsed(), 1000);
    // Read straight after the click, without waiting, so the box must have opened and been
    // answered inside it.
    ASSERT_EQ(boxes.Seen().size(), 1U);
    EXPECT_EQ(boxes.Seen()[0].title, QStringLiteral("Velmar Engine"));
    EXPECT_EQ(boxes.Seen()[0].text, ServerDownBoxText);
    EXPECT_TRUE(frmMainMenu().isVisible());
    EXPECT_FALSE(frmSendGetData().isVisible());
    EXPECT_FALSE(frmChars().isVisible());
}

}  // namespace
