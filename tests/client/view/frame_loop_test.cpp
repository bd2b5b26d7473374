// The frame loop driven by hand on a set clock: each frame's steps, the 50 ms a frame lasts, the
// frame count, the standstill under a modal window, the end of the game when the link is lost,
// and the missing-graphics check.
#include "client/view/frame_loop.h"

#include <QClipboard>
#include <QDialog>
#include <QFile>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <utility>

#include "client/input/chat_line.h"
#include "client/input/held_keys.h"
#include "client/input/player_movement.h"
#include "client/screens/status_window.h"
#include "client/support/scripted_server.h"
#include "client/support/shown_bytes.h"
#include "client/support/view_fixture.h"
#include "client/view/game_window.h"

namespace {

// Runs the game's frame loop over small sheets of known colours and reads single pixels of the
// shown frame to tell what was drawn. Most cases call RunFrameLoop once, then move the fixture's
// clock, now, and call FrameLoopTick by hand; a few let the real timer run. The loop works on
// shared globals: the map, the players, the held-key flags and the chat box. The base SetUp must
// come first, because it resets those tables and loads the surfaces before EnterGameScreen, and
// the link must stand because a lost one ends the game.
struct FrameLoopTest : ViewTest {
    // As a member of the fixture it outlives TearDown, which closes the client's end of the link.
    ScriptedServer server;

    void SetUp() override {
        ViewTest::SetUp();
        PrepareServerLink("127.0.0.1", server.Port());
        ASSERT_TRUE(OpenServerLink());
        ASSERT_TRUE(server.WaitForPeer());
        // Ctrl alone is reported as down, so a frame clears any arrow or Shift flag that a test
        // has set.
        SetKeyStateSource([](PolledKey key) { return key == PolledKey::Ctrl; });
        PlacePlayer(1, 4, 4, DirDown, 1);
        CurrentMap.Name = "Haven";
        GameRunning = true;
        EnterGameScreen();
    }

    void TearDown() override {
        SetKeyStateSource({});
        ViewTest::TearDown();
    }

    // The pixel of the view as last shown, at the local player's body.
    QRgb ShownAtPlayer() const {
        // 20 pixels right and 12 down in the cell lie past the four black columns and the four
        // band rows of a test sprite, so the pixel has the plain SpriteColour.
        return frmVelmar().picScreen->ShownFrame().pixel(TileSize * 4 + 20, TileSize * 4 + 12);
    }
    // Cell (10, 8) is away from the player at (4, 4), so the map's ground shows there.
    QRgb ShownGround() const {
        return frmVelmar().picScreen->ShownFrame().pixel(TileSize * 10 + 20, TileSize * 8 + 20);
    }
    // Tests use a change of ground as a frame marker: the shown colour turns from tile 0 to tile 8
    // only when a new frame is drawn. Both tiles are below ObjectTilesFrom and so have no black
    // half.
    static void SetGround(int tile) {
        for (int y = 0; y < MapHeight; ++y) {
            for (int x = 0; x < MapWidth; ++x) {
                CurrentMap.Tile[x][y].Ground = static_cast<Integer>(tile);
            }
        }
    }
};

TEST_F(FrameLoopTest, AFrameDrawsShowsAndKeepsTheKeysChatAndAnimation) {
    HeldUp = true;
    HeldShift = true;
    HeldCtrl = true;
    QLineEdit& chat = *frmVelmar().txtMyChat;
    chat.setText(QStringLiteral("hello there"));
    chat.setCursorPosition(3);
    // With the clock at 100000 this is 99749, one millisecond past the 250 ms limit, so the first
    // frame flips the phase from 0 to 1 and stamps the current tick.
    AnimToggledAt = now - 251;

    // Starting the loop draws nothing by itself; the view stays empty until the first tick.
    RunFrameLoop();
    EXPECT_TRUE(FrameLoopRunning());
    EXPECT_EQ(FrameLoopWaitMs(), 0) << "the first frame comes at once";
    EXPECT_TRUE(frmVelmar().picScreen->ShownFrame().isNull());

    FrameLoopTick();
    EXPECT_FALSE(HeldUp) << "released arrows are caught";
    EXPECT_FALSE(HeldShift);
    EXPECT_TRUE(HeldCtrl) << "a held key stays held";
    EXPECT_TRUE(GameRunning);
    // The sprite sheet has three columns for each direction, so 3 * DirDown is the first picture
    // of the player facing down.
    EXPECT_EQ(ShownAtPlayer(), SpriteColour(1, 3 * DirDown));
    EXPECT_EQ(ShownGround(), TileColour(0));
    EXPECT_EQ(ChatInput, "hello there");
    EXPECT_EQ(chat.cursorPosition(), 3) << "the caret stays where it was";
    EXPECT_EQ(AnimPhase, 1);
    EXPECT_EQ(AnimToggledAt, now);
    EXPECT_GT(FrameLoopWaitMs(), 40);

    const QImage painted = frmVelmar().picScreen->grab().toImage();
    EXPECT_EQ(painted.pixel(TileSize * 4 + 20, TileSize * 4 + 12), ShownAtPlayer())
        << "the view paints the frame it was given";

    // Animation flips only once more than 250 ms have passed.
    SetGround(8);
    // The first frame ran at 100000: a tick at 100049 must draw nothing, and one at 100050 must
    // draw.
    now += 49;
    FrameLoopTick();
    EXPECT_EQ(ShownGround(), TileColour(0)) << "a frame lasts at least 50 ms";
    now += 1;
    FrameLoopTick();
    EXPECT_EQ(ShownGround(), TileColour(8));
    EXPECT_EQ(AnimPhase, 1);
}

TEST_F(FrameLoopTest, TheViewKeepsItsOwnCopyOfEachFrameInOneImage) {
    RunFrameLoop();
    FrameLoopTick();
    // constBits gives the address of the pixels without detaching the image, so equal addresses
    // mean the same storage. QImage shares its data on plain assignment, which the comparison with
    // BackBuffer rules out.
    const uchar* const storage = frmVelmar().picScreen->ShownFrame().constBits();
    EXPECT_NE(storage, std::as_const(BackBuffer).constBits()) << "the view holds a copy";

    SetGround(8);
    now += FramePeriodMs;
    FrameLoopTick();
    EXPECT_EQ(ShownGround(), TileColour(8));
    EXPECT_EQ(frmVelmar().picScreen->ShownFrame().constBits(), storage)
        << "the next frame goes into the same image";

    BackBuffer.fill(Qt::white);
    EXPECT_EQ(ShownGround(), TileColour(8)) << "drawing on the back buffer leaves the shown frame";
}

// No tick is called here: qWaitFor runs the event loop and the timer fires in it. The test clock
// stands still, which is enough because the first frame is due at once.
TEST_F(FrameLoopTest, TheTimerRunsTheFramesOnItsOwn) {
    RunFrameLoop();
    EXPECT_TRUE(
        QTest::qWaitFor([] { return !frmVelmar().picScreen->ShownFrame().isNull(); }, 2000));
    EXPECT_TRUE(FrameLoopRunning());
}

TEST_F(FrameLoopTest, TwentyFramesASecondAtFiftyMillisecondsEach) {
    RunFrameLoop();
    // The ticks fall at 0, 50 and so on up to 1050 ms, which carries the clock past a full second;
    // the expected figure is the 20 frames of one second, not all 22.
    for (int frame = 0; frame < 22; ++frame) {
        FrameLoopTick();
        now += FramePeriodMs;
    }
    EXPECT_EQ(FramesPerSecond, 20);
}

// A frame's 50 ms are measured on the wrapping tick: the loop runs on through the moment the
// tick turns negative instead of waiting for it to catch up.
TEST_F(FrameLoopTest, FramesGoOnAcrossTheTickWrap) {
    // From 19 below the maximum it takes 19 ms to reach it, 1 to wrap to the minimum and 29 more,
    // 49 in all. The wrapped value is assigned directly because adding past the maximum would
    // overflow a signed integer, which is undefined.
    now = std::numeric_limits<std::int32_t>::max() - 19;
    RunFrameLoop();
    FrameLoopTick();
    SetGround(8);
    now = std::numeric_limits<std::int32_t>::min() + 29;  // 49 ms later
    FrameLoopTick();
    EXPECT_EQ(ShownGround(), TileColour(0));
    now += 1;
    FrameLoopTick();
    EXPECT_EQ(ShownGround(), TileColour(8));
}

TEST_F(FrameLoopTest, AModalWindowHoldsTheLoopStill) {
    RunFrameLoop();
    FrameLoopTick();
    QDialog dialog;
    dialog.setModal(true);
    // show returns at once where exec would block, so the test can go on ticking while the dialog
    // is modal.
    dialog.show();
    SetGround(8);
    // Four frame periods pass, so only the dialog can be holding the frame back. The tick after
    // hide draws without any further move of the clock.
    now += 200;
    FrameLoopTick();
    EXPECT_EQ(ShownGround(), TileColour(0));
    EXPECT_GT(FrameLoopWaitMs(), 0) << "the loop goes on once the window closes";
    dialog.hide();
    FrameLoopTick();
    EXPECT_EQ(ShownGround(), TileColour(8));
}

TEST_F(FrameLoopTest, ALostLinkEndsTheGameAfterTheFrameInProgress) {
    RunFrameLoop();
    FrameLoopTick();
    server.Peer()->abort();
    // The client's socket learns of the break only while events are processed, so the wait has to
    // come before the next tick.
    ASSERT_TRUE(QTest::qWaitFor([] { return !LinkEstablished(); }, 2000));

    SetGround(8);
    now += FramePeriodMs;
    FrameLoopTick();
    EXPECT_FALSE(GameRunning);
    EXPECT_EQ(ShownGround(), TileColour(8)) << "the frame still completes";
    EXPECT_EQ(programEnds, 0);

    now += FramePeriodMs;
    // The ending takes two ticks: the one before drew its frame and cleared GameRunning, and this
    // one hides the game window, releases the surfaces and calls the program end, which the
    // fixture only counts. A wait of -1 then means that no frame is to come.
    FrameLoopTick();
    EXPECT_FALSE(frmVelmar().isVisible());
    EXPECT_TRUE(frmSendGetData().isVisible());
    EXPECT_EQ(frmSendGetData().lblStatus->text(), QStringLiteral("Destroying game data..."));
    EXPECT_EQ(programEnds, 1);
    EXPECT_FALSE(FrameLoopRunning());
    EXPECT_EQ(FrameLoopWaitMs(), -1);
    EXPECT_FALSE(SurfacesReady()) << "the surfaces are released at the end";
}

// Built on ScreenTest, so it uses the build's own graphics and no set clock, and the frames come
// from the timer.
TEST_F(ScreenTest, AGameStartedByTheServerEndsWhenTheServerCloses) {
    ScriptedServer server;
    PrepareServerLink("127.0.0.1", server.Port());
    ASSERT_TRUE(OpenServerLink());
    ASSERT_TRUE(server.WaitForPeer());
    // Both messages go out in one write, so the client may receive them together and has to split
    // them at the terminator.
    server.Write(Framed({"LOGINOK", "1"}) + Framed({"INGAME"}));
    ASSERT_TRUE(
        QTest::qWaitFor([] { return !frmVelmar().picScreen->ShownFrame().isNull(); }, 3000));
    EXPECT_TRUE(GameRunning);
    EXPECT_EQ(programEnds, 0);

    server.Peer()->abort();
    ASSERT_TRUE(QTest::qWaitFor([this] { return programEnds == 1; }, 3000));
    EXPECT_FALSE(FrameLoopRunning());
    EXPECT_FALSE(frmVelmar().isVisible());
    EXPECT_EQ(frmSendGetData().lblStatus->text(), QStringLiteral("Destroying game data..."));
}

TEST_F(ViewTest, MissingOrUnreadableSheetsEndTheProgramWithOneBox) {
    // The flag tells whether the file is replaced by bytes that are no picture (true) or is simply
    // absent (false).
    const std::pair<const char*, bool> cases[] = {
        {"items.bmp", false}, {"tiles.bmp", false}, {"sprites.bmp", false}, {"tiles.bmp", true}};
    for (const auto& [file, unreadable] : cases) {
        SCOPED_TRACE(std::string(file) + (unreadable ? " unreadable" : " missing"));
        const QString gfx = folder.filePath(QStringLiteral("gfx"));
        // All sheets are written anew on each pass, so just the one file under test is bad.
        WriteTestSheets(gfx);
        const QString path = QDir(gfx).filePath(QString::fromLatin1(file));
        QFile::remove(path);
        if (unreadable) {
            QFile broken(path);
            ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
            broken.write("not a picture");
        }
        // SetUp has already loaded the sheets, and entering the game keeps loaded ones; without
        // this release the bad file would go unnoticed.
        ReleaseDirectDraw();
        programEnds = 0;
        // Its timer clicks OK from within the event loop of the modal box, so Dispatch can return.
        // A new one on each pass starts with an empty list.
        BoxAnswerer answerer;
        Dispatch({"INGAME"});
        ASSERT_EQ(answerer.Seen().size(), 1u);
        EXPECT_EQ(answerer.Seen()[0].title, QStringLiteral("Velmar Engine"));
        EXPECT_EQ(answerer.Seen()[0].text.toStdString(),
                  "You dont have the graphics files in the " + folder.path().toStdString() +
                      "/gfx/ directory!");
        EXPECT_EQ(programEnds, 1);
        EXPECT_FALSE(FrameLoopRunning());
        EXPECT_FALSE(SurfacesReady());
    }
}

TEST_F(ViewTest, EnteringTheGameAgainKeepsTheSheetsItHas) {
    // A QImage's cache key changes when its contents are replaced or altered, so equal keys show
    // that the sheets were not loaded again.
    const qint64 sprites = SpriteSheet.cacheKey();
    const qint64 tiles = TileSheet.cacheKey();
    const qint64 items = ItemSheet.cacheKey();
    Dispatch({"INGAME"});
    Dispatch({"INGAME"});
    EXPECT_EQ(SpriteSheet.cacheKey(), sprites);
    EXPECT_EQ(TileSheet.cacheKey(), tiles);
    EXPECT_EQ(ItemSheet.cacheKey(), items);
    EXPECT_TRUE(FrameLoopRunning());
    StopFrameLoop();
}

// Uses ViewTest because FrameLoopTest puts its own key source in place of the real key events.
TEST_F(ViewTest, ArrowKeysCountAsHeldFromPressToRelease) {
    WatchHeldKeys();
    QWidget& window = frmVelmar();
    window.show();
    QTest::keyPress(&window, Qt::Key_Left);
    EXPECT_TRUE(KeyHeldNow(PolledKey::Left));
    EXPECT_FALSE(KeyHeldNow(PolledKey::Up));
    QTest::keyRelease(&window, Qt::Key_Left);
    EXPECT_FALSE(KeyHeldNow(PolledKey::Left));
}

TEST_F(FrameLoopTest, AFrameStepsAttacksAndSlidesEveryPlayerAndNpcOfTheMap) {
    // The source has to agree with the flags set below, since a frame drops the flag of a key that
    // is not reported as down.
    SetKeyStateSource(
        [](PolledKey key) { return key == PolledKey::Right || key == PolledKey::Ctrl; });
    AwaitingMap = false;
    ChatInput.clear();
    HeldRight = true;
    HeldCtrl = true;
    PlacePlayer(9, 2, 2, DirUp, 2);
    KnownPlayers[9].OffsetY = 32;
    KnownPlayers[9].Movement = MovementRunning;
    for (const int slot : {1, 2}) {
        MapNpcs[slot].Num = 1;
        MapNpcs[slot].Dir = DirLeft;
        MapNpcs[slot].OffsetX = 32;
        MapNpcs[slot].Movement = MovementWalking;
    }
    CurrentMap.Npc[1] = 1;  // slot 2 has no NPC on the map and stands still

    RunFrameLoop();
    FrameLoopTick();
    // One frame sends the step before the attack.
    const std::string sent = W("playermove|3|1|") + W("attack|");
    EXPECT_TRUE(server.WaitForBytes(sent.size()));
    EXPECT_EQ(server.Received(), sent);
    const KnownPlayer& local = KnownPlayers[1];
    // The player moves from column 4 to 5 at once, while the offset starts a whole cell back at
    // -32 and shrinks with each slide.
    EXPECT_EQ(local.X, 5);
    EXPECT_EQ(local.OffsetX, -32 + WalkStepPixels) << "the step's first slide is in its frame";
    EXPECT_EQ(KnownPlayers[9].OffsetY, 32 - RunStepPixels);
    EXPECT_EQ(MapNpcs[1].OffsetX, 32 - WalkStepPixels);
    EXPECT_EQ(MapNpcs[2].OffsetX, 32);
    // The flags are globals that this fixture does not reset, so they would carry over into the
    // next case.
    HeldRight = false;
    HeldCtrl = false;
}

// However text reaches the chat box, it keeps only the characters its key filter takes (32 to
// 126), so the line a frame takes from it and Enter sends never holds another.
TEST_F(FrameLoopTest, TheChatBoxKeepsOnlyChatCharactersWhateverPutsTextIntoIt) {
    // With no key down, the frames below send neither a step nor an attack, and the server
    // receives the chat line alone.
    SetKeyStateSource([](PolledKey) { return false; });
    HeldCtrl = false;
    GameWindow& window = frmVelmar();
    window.show();
    QLineEdit& box = *window.txtMyChat;
    box.setFocus();
    // The accented e, the inverted question mark, character 127 and the last character fall
    // outside the range, which leaves "caf ok?".
    const QString dirty = QString::fromUtf8("caf\u00e9 \u00bfok\x7f?\u4e16");
    const std::pair<const char*, std::function<void()>> means[] = {
        {"typing",
         [&] {
             for (const QChar c : dirty) {
                 // Qt's key codes for letters are those of the capitals; the character itself
                 // travels as the event's text.
                 const int key =
                     c.unicode() < 0x7f ? c.toUpper().unicode() : static_cast<int>(Qt::Key_unknown);
                 QTest::sendKeyEvent(QTest::Click, &box, static_cast<Qt::Key>(key), QString(c),
                                     Qt::NoModifier);
             }
         }},
        {"pasting",
         [&] {
             QGuiApplication::clipboard()->setText(QStringLiteral("\t") + dirty);
             box.paste();
         }},
        {"an input method",
         [&] {
             // Committed text arrives without key events, so a filter on keys alone would miss it.
             QInputMethodEvent commit;
             commit.setCommitString(dirty);
             QCoreApplication::sendEvent(&box, &commit);
         }},
        {"the program", [&] { box.setText(dirty); }},
    };
    for (const auto& [how, put] : means) {
        SCOPED_TRACE(how);
        ClearChatLine();
        server.ClearReceived();
        put();
        EXPECT_EQ(box.text(), QStringLiteral("caf ok?"));
        // The frame copies the box into ChatInput, and Enter sends from there, so the frame must
        // run first.
        RunFrame();
        EXPECT_EQ(ChatInput, "caf ok?");
        OnChatKey(KeyAsciiEnter);
        const std::string sent = W("saymsg|caf ok?|");
        EXPECT_TRUE(server.WaitForBytes(sent.size()));
        EXPECT_EQ(server.Received(), sent);
    }
    // A character taken out before the caret moves it back by one.
    box.setText(QStringLiteral("ab"));
    box.setCursorPosition(1);
    // The raw insert gives four characters with the caret at 3; dropping the accented e before it
    // leaves "axb" and moves the caret to 2.
    box.insert(QString::fromUtf8("\u00e9x"));
    EXPECT_EQ(box.text(), QStringLiteral("axb"));
    EXPECT_EQ(box.cursorPosition(), 2);
}

}  // namespace
