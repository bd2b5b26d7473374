// The local player's actions: the attack on Ctrl and its second between strikes, the pick-up on
// Enter with its quarter second and the chat line's precedence, and the search of the clicked cell.
#include "client/input/player_actions.h"

#include <QLineEdit>
#include <QMouseEvent>

#include "client/input/keyboard_input.h"
#include "client/support/movement_fixture.h"
#include "client/view/game_window.h"

namespace {

using PlayerActions = MovementTest;

TEST_F(PlayerActions, CtrlHeldAttacksOnceASecondWhileNoStrikeIsShown) {
    KnownPlayer& player = KnownPlayers[Local];
    TryMeleeAttack();
    EXPECT_EQ(SentSoFar(), "");  // Ctrl not held

    OnMoveKeyChange(true, KeyCodeCtrl);
    TryMeleeAttack();
    EXPECT_EQ(SentSoFar(), W("attack|"));
    EXPECT_EQ(player.Striking, 1);
    EXPECT_EQ(player.LastStrikeAt, now);
    const std::int32_t struck = now;

    // The drawing ends the strike after a second; until then, and within the second, nothing.
    for (const int later : {50, 1000}) {
        now = struck + later;
        TryMeleeAttack();
    }
    player.Striking = 0;
    now = struck + 1000;
    TryMeleeAttack();
    EXPECT_EQ(SentSoFar(), "");
    now = struck + 1001;
    player.Striking = 1;  // still shown: no strike on top of it
    TryMeleeAttack();
    EXPECT_EQ(SentSoFar(), "");
    player.Striking = 0;
    TryMeleeAttack();
    EXPECT_EQ(SentSoFar(), W("attack|"));
    EXPECT_EQ(player.LastStrikeAt, struck + 1001);
}

TEST_F(PlayerActions, AttacksGoOnWhileSlidingAndThroughAMapTransfer) {
    KnownPlayer& player = KnownPlayers[Local];
    player.Movement = MovementWalking;
    player.OffsetY = 16;
    OnMoveKeyChange(true, KeyCodeCtrl);
    TryMeleeAttack();
    EXPECT_EQ(SentSoFar(), W("attack|"));

    // Held since before the transfer it goes on; pressed during it, it is not seen.
    AwaitingMap = true;
    player.Striking = 0;
    now += 1001;
    TryMeleeAttack();
    EXPECT_EQ(SentSoFar(), W("attack|"));
    HeldCtrl = false;
    OnMoveKeyChange(true, KeyCodeCtrl);
    player.Striking = 0;
    now += 1001;
    TryMeleeAttack();
    EXPECT_EQ(SentSoFar(), "");
}

TEST_F(PlayerActions, EnterPicksUpAtMostEveryQuarterSecond) {
    KnownPlayer& player = KnownPlayers[Local];
    OnMoveKeyChange(true, KeyCodeEnter);
    EXPECT_EQ(SentSoFar(), W("mapgetitem|"));
    EXPECT_EQ(player.LastPickUpAt, now);
    const std::int32_t first = now;
    for (const int later : {100, 250}) {
        now = first + later;
        OnMoveKeyChange(true, KeyCodeEnter);
    }
    OnMoveKeyChange(false, KeyCodeEnter);
    EXPECT_EQ(SentSoFar(), "");
    EXPECT_EQ(player.LastPickUpAt, first);
    now = first + 251;
    OnMoveKeyChange(true, KeyCodeEnter);
    EXPECT_EQ(SentSoFar(), W("mapgetitem|"));
}

TEST_F(PlayerActions, EnterWithTextInTheChatLineDoesNotPickUp) {
    for (const char* line : {"hello", "  x "}) {
        ChatInput = line;
        now += 1000;
        RequestPickUp();
        EXPECT_EQ(SentSoFar(), "") << line;
    }
    ChatInput = "   ";
    RequestPickUp();
    EXPECT_EQ(SentSoFar(), W("mapgetitem|"));

    AwaitingMap = true;
    ChatInput.clear();
    now += 1000;
    OnMoveKeyChange(true, KeyCodeEnter);
    EXPECT_EQ(SentSoFar(), "");  // no key is handled until the map is done
}

// Typed into the chat box, Enter with text in the line only says the line: the key preview sees
// the line before the chat line's own handling of Enter empties it.
TEST_F(PlayerActions, EnterTypedIntoTheChatBoxWithTextNeverPicksUp) {
    GameWindow& window = frmVelmar();
    window.show();
    window.txtMyChat->setFocus();
    ChatInput = "hi";
    window.txtMyChat->setText(QStringLiteral("hi"));
    QTest::keyClick(window.txtMyChat, Qt::Key_Return);
    EXPECT_EQ(SentSoFar().find("mapgetitem"), std::string::npos);

    ChatInput.clear();
    window.txtMyChat->clear();
    now += 1000;
    QTest::keyClick(window.txtMyChat, Qt::Key_Return);
    EXPECT_EQ(SentSoFar(), W("mapgetitem|"));
}

struct SearchCase {
    int x, y;
    std::string request;  // empty: nothing sent
};

TEST_F(PlayerActions, AClickSearchesTheCellUnderIt) {
    const SearchCase cases[] = {
        {0, 0, W("search|0|0|")},
        {40, 70, W("search|1|2|")},
        {511, 383, W("search|15|11|")},
        {31, 32, W("search|0|1|")},
        {512, 10, ""},
        {10, 384, ""},
        {-1, 10, ""},
        {10, -31, ""},
    };
    for (const SearchCase& c : cases) {
        RequestSearchAt(1, 0, c.x, c.y);
        EXPECT_EQ(SentSoFar(), c.request) << c.x << "," << c.y;
    }
}

TEST_F(PlayerActions, AnyButtonOnTheViewSearchesButNotOnAFloatingPanel) {
    GameWindow& window = frmVelmar();
    window.show();
    QTest::mouseClick(window.picScreen, Qt::LeftButton, Qt::NoModifier, QPoint(40, 70));
    QTest::mouseClick(window.picScreen, Qt::RightButton, Qt::ShiftModifier, QPoint(511, 383));
    EXPECT_EQ(SentSoFar(), W("search|1|2|") + W("search|15|11|"));

    window.picInv->show();
    const QPoint onPanel = window.picInv->geometry().center();
    QTest::mouseClick(window.picInv, Qt::LeftButton, Qt::NoModifier,
                      window.picInv->mapFromParent(onPanel));
    EXPECT_EQ(SentSoFar(), "");
}

}  // namespace
