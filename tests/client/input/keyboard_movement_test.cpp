// The movement keys and the local step: the held-key flags and the window's key preview, the
// step test against walls, doors, players, NPCs and map edges, the requests each case sends, the
// step taken at once and the slides of players and NPCs frame by frame.
#include "client/input/keyboard_input.h"
#include "client/input/player_movement.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <string>
#include <vector>

#include "client/support/movement_fixture.h"
#include "client/view/game_window.h"

namespace {

// Checks keyboard movement in layers: first the Held flags that key events set, then
// MoveTargetFree, which judges the cell ahead, then TryStepLocalPlayer, which turns or moves the
// player and sends the request, and last the offset steps that slide a sprite into its cell. The
// layers share global state, namely the held keys, AwaitingMap, the current map and the player and
// NPC tables, so table-driven tests put back what their rows change. Reading the sent bytes also
// uses them up, which is why an empty result after an earlier check means that nothing new was
// sent.
struct Flags {
    // The order is the one HeldFlags fills in and the expected lists follow: {0, 0, 1, 0, 0, 0} is
    // left alone.
    bool up, down, left, right, shift, ctrl;
    friend bool operator==(const Flags&, const Flags&) = default;
};

// Copies the six globals into one value, so a single comparison also catches a flag that was set
// or cleared by mistake.
Flags HeldFlags() {
    return {HeldUp, HeldDown, HeldLeft, HeldRight, HeldShift, HeldCtrl};
}

// The keys are fed in order, because the outcome of several arrows depends on which came last.
struct KeyCase {
    const char* label;
    std::vector<std::pair<bool, int>> keys;  // pressed, key code, in order
    bool awaitingMap;
    Flags expected;
};

TEST_F(MovementTest, KeysSetAndClearTheirFlags) {
    const KeyCase cases[] = {
        {"an arrow holds its flag", {{true, KeyCodeUp}}, false, {1, 0, 0, 0, 0, 0}},
        {"the last arrow pressed wins",
         {{true, KeyCodeUp}, {true, KeyCodeLeft}},
         false,
         {0, 0, 1, 0, 0, 0}},
        {"each arrow clears the other three",
         {{true, KeyCodeDown}, {true, KeyCodeRight}},
         false,
         {0, 0, 0, 1, 0, 0}},
        {"a release clears its own flag only",
         {{true, KeyCodeDown}, {true, KeyCodeShift}, {false, KeyCodeDown}},
         false,
         {0, 0, 0, 0, 1, 0}},
        {"releasing another arrow leaves the held one",
         {{true, KeyCodeLeft}, {false, KeyCodeRight}},
         false,
         {0, 0, 1, 0, 0, 0}},
        {"Shift and Ctrl", {{true, KeyCodeShift}, {true, KeyCodeCtrl}}, false, {0, 0, 0, 0, 1, 1}},
        {"Ctrl let go", {{true, KeyCodeCtrl}, {false, KeyCodeCtrl}}, false, {0, 0, 0, 0, 0, 0}},
        {"an arrow keeps Shift and Ctrl",
         {{true, KeyCodeShift}, {true, KeyCodeCtrl}, {true, KeyCodeUp}},
         false,
         {1, 0, 0, 0, 1, 1}},
        {"other keys do nothing", {{true, 65}, {true, 0}}, false, {0, 0, 0, 0, 0, 0}},
        {"during a transfer presses do nothing",
         {{true, KeyCodeUp}, {true, KeyCodeCtrl}},
         true,
         {0, 0, 0, 0, 0, 0}},
    };
    for (const KeyCase& c : cases) {
        ReleaseAllKeys();
        // Set before the keys are fed, as the transfer row expects its presses to be ignored.
        AwaitingMap = c.awaitingMap;
        for (const auto& [pressed, code] : c.keys) {
            OnMoveKeyChange(pressed, code);
        }
        EXPECT_EQ(HeldFlags(), c.expected) << c.label;
        // Only the four arrows count; in the row with Shift and Ctrl alone the answer must be
        // false.
        EXPECT_EQ(AnyMoveKeyHeld(),
                  c.expected.up || c.expected.down || c.expected.left || c.expected.right)
            << c.label;
    }
}

TEST_F(MovementTest, ReleasesDuringATransferAreLeftToThePoll) {
    OnMoveKeyChange(true, KeyCodeUp);
    OnMoveKeyChange(true, KeyCodeCtrl);
    // The presses have to come before this, since a press during a transfer would not set the
    // flags that the releases are meant to leave alone.
    AwaitingMap = true;
    OnMoveKeyChange(false, KeyCodeUp);
    OnMoveKeyChange(false, KeyCodeCtrl);
    EXPECT_EQ(HeldFlags(), (Flags{1, 0, 0, 0, 0, 1}));
}

// Builds the event by hand to control its auto-repeat mark. sendEvent delivers at once and takes
// no ownership, so an event on the stack is enough.
void SendKey(QWidget* to, QEvent::Type type, Qt::Key key, bool autoRepeat = false) {
    QKeyEvent event(type, key, Qt::NoModifier, QString(), autoRepeat);
    QApplication::sendEvent(to, &event);
}

TEST_F(MovementTest, TheGameWindowPreviewsKeysWhicheverControlHasTheFocus) {
    GameWindow& window = frmVelmar();
    window.show();
    window.txtMyChat->setFocus();
    QTest::keyPress(window.txtMyChat, Qt::Key_Up);
    EXPECT_TRUE(HeldUp);
    QTest::keyPress(window.txtMyChat, Qt::Key_Shift);
    QTest::keyPress(window.txtMyChat, Qt::Key_Control);
    EXPECT_EQ(HeldFlags(), (Flags{1, 0, 0, 0, 1, 1}));
    // A held key repeats: its repeated releases are no releases, its repeated presses presses.
    SendKey(window.txtMyChat, QEvent::KeyRelease, Qt::Key_Up, true);
    EXPECT_TRUE(HeldUp);
    SendKey(window.txtMyChat, QEvent::KeyPress, Qt::Key_Left, true);
    // This press also clears HeldUp, as each arrow clears the other three. That is why all flags
    // are down at the end although Up never gets a real release.
    EXPECT_TRUE(HeldLeft);
    QTest::keyRelease(window.txtMyChat, Qt::Key_Left);
    QTest::keyRelease(window.txtMyChat, Qt::Key_Shift);
    QTest::keyRelease(window.txtMyChat, Qt::Key_Control);
    EXPECT_EQ(HeldFlags(), (Flags{0, 0, 0, 0, 0, 0}));

    window.picScreen->setFocusPolicy(Qt::StrongFocus);
    window.picScreen->setFocus();
    QTest::keyPress(window.picScreen, Qt::Key_Down);
    EXPECT_TRUE(HeldDown);
    QTest::keyRelease(window.picScreen, Qt::Key_Down);
    EXPECT_FALSE(HeldDown);
}

TEST_F(MovementTest, KeysOfOtherWindowsAreNotTheGames) {
    frmVelmar().show();
    QLineEdit elsewhere;
    elsewhere.show();
    QTest::keyPress(&elsewhere, Qt::Key_Up);
    // The line edit is a window of its own, so its keys do not pass through the game window's
    // preview.
    EXPECT_FALSE(HeldUp);
}

// arrange changes the world from a clean state; free is the answer expected for the cell to the
// right of the player.
struct WayCase {
    const char* label;
    std::function<void()> arrange;
    bool free;
};

TEST_F(MovementTest, TheWayIsBlockedByWallsClosedDoorsPlayersAndNpcs) {
    // The local player at (7, 5) facing right steps to (8, 5).
    const WayCase cases[] = {
        {"open ground", [] {}, true},
        {"a wall", [] { CurrentMap.Tile[8][5].Type = TileBlocked; }, false},
        {"a closed key door", [] { CurrentMap.Tile[8][5].Type = TileKey; }, false},
        {"an open key door",
         [] {
             CurrentMap.Tile[8][5].Type = TileKey;
             // The tile type stays TileKey; the separate DoorOpened entry is what makes the cell
             // passable.
             DoorOpened[8][5] = 1;
         },
         true},
        {"a door opened on another cell",
         [] {
             CurrentMap.Tile[8][5].Type = TileKey;
             // The same two numbers swapped: this row fails if a lookup mixes up column and row,
             // since both tables are indexed [x][y].
             DoorOpened[5][8] = 1;
         },
         false},
        {"a warp cell", [] { CurrentMap.Tile[8][5].Type = TileWarp; }, true},
        {"an item cell", [] { CurrentMap.Tile[8][5].Type = TileItem; }, true},
        {"an NPC-avoid cell", [] { CurrentMap.Tile[8][5].Type = TileNpcAvoid; }, true},
        {"a key-open cell", [] { CurrentMap.Tile[8][5].Type = TileKeyOpen; }, true},
        {"a player on the same map", [] { PlacePlayer(40, "Other", 5, 8, 5); }, false},
        {"a player on another map", [] { PlacePlayer(40, "Other", 6, 8, 5); }, true},
        {"a slot not in use", [] { PlacePlayer(40, "   ", 5, 8, 5); }, true},
        {"an NPC",
         [] {
             MapNpcs[5].Num = 2;
             MapNpcs[5].X = 8;
             MapNpcs[5].Y = 5;
         },
         false},
        {"an empty NPC slot",
         [] {
             // Num stays 0, which marks the slot as empty, so its position must not block the way.
             MapNpcs[5].X = 8;
             MapNpcs[5].Y = 5;
         },
         true},
        {"a wall beside the way", [] { CurrentMap.Tile[8][4].Type = TileBlocked; }, true},
    };
    for (const WayCase& c : cases) {
        // The resets cover the four things the rows touch: the map, the opened doors, NPC slot 5
        // and player slot 40. Without them a wall or an NPC would carry over into the next row.
        CurrentMap = MapRecord{};
        ResetDoorOpened();
        MapNpcs[5] = MapNpc{};
        KnownPlayers[40] = KnownPlayer{};
        // Facing right beforehand keeps the check from turning the player, so the rows can demand
        // that nothing is sent.
        KnownPlayers[Local].Dir = DirRight;
        c.arrange();
        OnMoveKeyChange(true, KeyCodeRight);
        EXPECT_EQ(MoveTargetFree(), c.free) << c.label;
        EXPECT_EQ(KnownPlayers[Local].Dir, DirRight) << c.label;
        EXPECT_EQ(SentSoFar(), "") << c.label;  // the facing did not change
    }
}

TEST_F(MovementTest, ARefusedStepThatTurnsThePlayerTellsTheFacingOnce) {
    CurrentMap.Tile[8][5].Type = TileBlocked;
    OnMoveKeyChange(true, KeyCodeRight);
    TryStepLocalPlayer();
    // The player started facing down, so the refused step still turns him, and 3 is the code for
    // right.
    EXPECT_EQ(SentSoFar(), W("playerdir|3|"));
    EXPECT_EQ(KnownPlayers[Local].Dir, DirRight);
    for (int frame = 0; frame < 5; ++frame) {
        TryStepLocalPlayer();
    }
    // The five further tries find him already facing the wall and must stay silent, or a held key
    // would send a message every frame.
    EXPECT_EQ(SentSoFar(), "");
    EXPECT_EQ(KnownPlayers[Local].X, 7);
}

// The member pointer picks the map field that belongs to the tested edge, so one loop can serve
// all four sides.
struct EdgeCase {
    const char* label;
    int key;
    Byte x, y;
    Direction dir;
    Integer MapRecord::*neighbour;
};

TEST_F(MovementTest, AtAMapEdgeOnlyANeighbourIsAsked) {
    const EdgeCase cases[] = {
        {"top", KeyCodeUp, 7, 0, DirUp, &MapRecord::Up},
        {"bottom", KeyCodeDown, 7, 11, DirDown, &MapRecord::Down},
        {"left", KeyCodeLeft, 0, 5, DirLeft, &MapRecord::Left},
        {"right", KeyCodeRight, 15, 5, DirRight, &MapRecord::Right},
    };
    for (const EdgeCase& c : cases) {
        // 0 means that no map lies beyond the edge; 9 stands for any neighbour.
        for (const Integer neighbour : {0, 9}) {
            const std::string label =
                std::string(c.label) + " with neighbour " + std::to_string(neighbour);
            CurrentMap = MapRecord{};
            CurrentMap.*c.neighbour = neighbour;
            // An earlier round with a neighbour leaves this set, and the key press below would
            // then be ignored.
            AwaitingMap = false;
            KnownPlayers[Local].X = c.x;
            KnownPlayers[Local].Y = c.y;
            // Starts with a different facing in every row, so the turn checked below must come
            // from the key.
            KnownPlayers[Local].Dir = c.dir == DirUp ? DirDown : DirUp;
            OnMoveKeyChange(true, c.key);
            // Three frames with the key held still expect a single request, because the first one
            // sets AwaitingMap and that stops the following tries.
            for (int frame = 0; frame < 3; ++frame) {
                Frame();
            }
            // The player turns; the turn is not told, and the edge is no step.
            EXPECT_EQ(KnownPlayers[Local].Dir, c.dir) << label;
            EXPECT_EQ(KnownPlayers[Local].X, c.x) << label;
            EXPECT_EQ(KnownPlayers[Local].Y, c.y) << label;
            EXPECT_EQ(KnownPlayers[Local].Movement, MovementStanding) << label;
            EXPECT_EQ(AwaitingMap, neighbour > 0) << label;
            EXPECT_EQ(SentSoFar(),
                      neighbour > 0 ? W("requestnewmap|" + std::to_string(c.dir) + "|") : "")
                << label;
        }
    }
}

TEST_F(MovementTest, NothingStepsUntilTheMapIsDone) {
    AwaitingMap = true;
    // Written directly, since OnMoveKeyChange ignores presses while AwaitingMap is set.
    HeldUp = true;  // held since before the transfer
    Frame();
    EXPECT_EQ(KnownPlayers[Local].Y, 5);
    EXPECT_EQ(KnownPlayers[Local].Dir, DirDown);
    EXPECT_EQ(SentSoFar(), "");

    StagingMap = CurrentMap;
    Dispatch({"mapdone"});
    Frame();
    // The key held through the transfer takes effect in the first frame after "mapdone", with no
    // new press.
    EXPECT_EQ(KnownPlayers[Local].Y, 4);
    EXPECT_EQ(SentSoFar(), W("playermove|0|1|"));
}

// An offset is the distance from the new cell back to the old one. Walking up goes from (7, 5) to
// (7, 4) with an offset of +32 in y, so the sprite is at first still drawn where it came from.
struct SlideCase {
    const char* label;
    int key;
    bool shift;
    Byte x, y;               // after the step
    Integer startX, startY;  // the offsets right after it
    int pixels;              // a frame's slide
    std::string request;
};

TEST_F(MovementTest, AStepTakesTheCellAtOnceAndSlidesThereFrameByFrame) {
    const SlideCase cases[] = {
        {"walk up", KeyCodeUp, false, 7, 4, 0, 32, 4, W("playermove|0|1|")},
        {"walk down", KeyCodeDown, false, 7, 6, 0, -32, 4, W("playermove|1|1|")},
        {"walk left", KeyCodeLeft, false, 6, 5, 32, 0, 4, W("playermove|2|1|")},
        {"walk right", KeyCodeRight, false, 8, 5, -32, 0, 4, W("playermove|3|1|")},
        {"run up", KeyCodeUp, true, 7, 4, 0, 32, 8, W("playermove|0|2|")},
        {"run left", KeyCodeLeft, true, 6, 5, 32, 0, 8, W("playermove|2|2|")},
        {"run right", KeyCodeRight, true, 8, 5, -32, 0, 8, W("playermove|3|2|")},
    };
    for (const SlideCase& c : cases) {
        KnownPlayer& player = KnownPlayers[Local];
        // Each row begins at (7, 5) again, because the row before took two steps.
        player.X = 7;
        player.Y = 5;
        ReleaseAllKeys();
        OnMoveKeyChange(true, c.key);
        HeldShift = c.shift;

        TryStepLocalPlayer();
        EXPECT_EQ(SentSoFar(), c.request) << c.label;
        EXPECT_EQ(player.X, c.x) << c.label;
        EXPECT_EQ(player.Y, c.y) << c.label;
        EXPECT_EQ(player.OffsetX, c.startX) << c.label;
        EXPECT_EQ(player.OffsetY, c.startY) << c.label;
        EXPECT_EQ(player.Movement, c.shift ? MovementRunning : MovementWalking) << c.label;

        // Each frame brings the sprite a step's pixels nearer; no new step starts meanwhile.
        const int frames = 32 / c.pixels;
        for (int frame = 1; frame <= frames; ++frame) {
            // Frame tries a step before it slides, so in the last frame the player still counts as
            // moving and the next step has to wait for another call.
            Frame();
            const int left = 32 - frame * c.pixels;
            // A step moves along one axis only, so the sum of both amounts is the distance left
            // whatever the sign: 28, 24 and so on down to 0 when walking.
            EXPECT_EQ(std::abs(player.OffsetX) + std::abs(player.OffsetY), left)
                << c.label << " frame " << frame;
            EXPECT_EQ(player.Movement == MovementStanding, frame == frames)
                << c.label << " frame " << frame;
        }
        EXPECT_EQ(player.X, c.x) << c.label;
        EXPECT_EQ(player.Y, c.y) << c.label;
        EXPECT_EQ(SentSoFar(), "") << c.label;
        // Standing again, the held key takes the next step.
        TryStepLocalPlayer();
        // Same direction and same pace give the same bytes, now for a step from the cell just
        // reached.
        EXPECT_EQ(SentSoFar(), c.request) << c.label;
        // Cuts off the slide of that second step, which would otherwise keep the next row's first
        // step from starting.
        player.Movement = MovementStanding;
        player.OffsetX = 0;
        player.OffsetY = 0;
    }
}

TEST_F(MovementTest, AStepOntoAWarpWaitsForTheNewMap) {
    CurrentMap.Tile[7][6].Type = TileWarp;
    OnMoveKeyChange(true, KeyCodeDown);
    TryStepLocalPlayer();
    EXPECT_TRUE(AwaitingMap);
    // The warp cell is entered like any other, with the usual request; only the wait for the new
    // map is added.
    EXPECT_EQ(SentSoFar(), W("playermove|1|1|"));
    EXPECT_EQ(KnownPlayers[Local].Y, 6);
    OnMoveKeyChange(true, KeyCodeUp);  // ignored while the map comes
    EXPECT_TRUE(HeldDown);
}

TEST_F(MovementTest, AClosedDoorLetsThePlayerThroughOnceOpened) {
    CurrentMap.Tile[7][6].Type = TileKey;
    OnMoveKeyChange(true, KeyCodeDown);
    TryStepLocalPlayer();
    EXPECT_EQ(KnownPlayers[Local].Y, 5);
    EXPECT_EQ(SentSoFar(), "");  // already facing down
    // The fields are column, row and state; the 1 opens the door at (7, 6). The key is still held,
    // so the next try goes through.
    Dispatch({"mapkey", "7", "6", "1"});
    TryStepLocalPlayer();
    EXPECT_EQ(KnownPlayers[Local].Y, 6);
    EXPECT_EQ(SentSoFar(), W("playermove|1|1|"));
}

TEST_F(MovementTest, ArrowsWaitASecondAfterACast) {
    KnownPlayer& player = KnownPlayers[Local];
    player.JustCast = 1;
    // The wait is counted from this time, which the test reads off its own settable clock.
    player.LastStrikeAt = now;
    OnMoveKeyChange(true, KeyCodeRight);
    // 1000 is still refused and 1001 passes, so the wait ends only when more than 1000 ticks have
    // gone by.
    for (const int later : {0, 500, 1000}) {
        now = player.LastStrikeAt + later;
        TryStepLocalPlayer();
        EXPECT_EQ(player.X, 7) << later;
        EXPECT_EQ(player.Dir, DirDown) << later;  // not even turned
        EXPECT_EQ(player.JustCast, 1) << later;
    }
    EXPECT_EQ(SentSoFar(), "");
    now = player.LastStrikeAt + 1001;
    TryStepLocalPlayer();
    EXPECT_EQ(player.JustCast, 0);
    EXPECT_EQ(player.X, 8);
    // Turning and stepping happen in the same call, and the 3 in the move request carries the new
    // facing, so no "playerdir" is sent.
    EXPECT_EQ(SentSoFar(), W("playermove|3|1|"));
}

TEST_F(MovementTest, NpcsWalkBackToTheirCellAndOnlyWalk) {
    MapNpc& npc = MapNpcs[2];
    npc.Num = 4;
    npc.Dir = DirLeft;
    // An NPC that moved left starts 32 pixels to the right of its new cell and closes in by 4 a
    // frame, which takes eight frames.
    npc.OffsetX = 32;
    npc.Movement = MovementWalking;
    for (int frame = 1; frame <= 8; ++frame) {
        StepMapNpcOffset(2);
        EXPECT_EQ(npc.OffsetX, 32 - 4 * frame) << frame;
    }
    EXPECT_EQ(npc.Movement, MovementStanding);
    // A call on a standing NPC must not push it past its cell.
    StepMapNpcOffset(2);
    EXPECT_EQ(npc.OffsetX, 0);

    npc.Dir = DirUp;
    npc.OffsetY = 32;
    npc.Movement = MovementRunning;
    StepMapNpcOffset(2);
    // A running NPC is not slid at all: its offset and its movement both stay as they were.
    EXPECT_EQ(npc.OffsetY, 32);
    EXPECT_EQ(npc.Movement, MovementRunning);
}

TEST_F(MovementTest, OtherPlayersSlideAsTheyCame) {
    PlacePlayer(12, "Walker", 5, 3, 3);
    KnownPlayer& walker = KnownPlayers[12];
    walker.Dir = DirDown;
    // Above the new cell after a step down; at 8 pixels a frame the offset goes -24, -16, -8, 0.
    walker.OffsetY = -32;
    walker.Movement = MovementRunning;
    for (int frame = 1; frame <= 4; ++frame) {
        StepPlayerOffset(12);
        EXPECT_EQ(walker.OffsetY, -32 + 8 * frame) << frame;
    }
    EXPECT_EQ(walker.Movement, MovementStanding);
}

}  // namespace
