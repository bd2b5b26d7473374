// The frame loop.
#include "client/view/frame_loop.h"

#include <QApplication>
#include <QLineEdit>
#include <QPainter>
#include <QTimer>
#include <algorithm>
#include <cstdint>

#include "client/client_startup.h"
#include "client/input/held_keys.h"
#include "client/input/player_actions.h"
#include "client/input/player_movement.h"
#include "client/link/server_link.h"
#include "client/screens/status_window.h"
#include "client/view/drawing_surfaces.h"
#include "client/view/game_view.h"
#include "client/view/game_window.h"
#include "client/view/map_renderer.h"
#include "client/view/text_drawing.h"
#include "client/view/widget_text.h"
#include "client/world/client_tables.h"
#include "common/game_constants.h"
#include "common/ticks.h"

namespace {

struct LoopState {
    bool running = false;
    bool frameToCount = false;  // a frame has run and waits out its 50 ms before it is counted
    std::int32_t frameStart = 0;
    std::int32_t countingStart = 0;
    Long frameCount = 0;
};

LoopState Loop;

QTimer& FrameTimer() {
    static QTimer* timer = [] {
        auto* made = new QTimer(QCoreApplication::instance());
        made->setSingleShot(true);
        made->setTimerType(Qt::PreciseTimer);
        QObject::connect(made, &QTimer::timeout, [] { FrameLoopTick(); });
        return made;
    }();
    return *timer;
}

void WaitFor(std::int64_t ms) {
    FrameTimer().start(static_cast<int>(std::clamp<std::int64_t>(ms, 0, FramePeriodMs)));
}

// Milliseconds until the current frame has lasted its period, measured on the wrapping tick; 0
// once it has.
std::int64_t FrameTimeLeft() {
    const std::uint32_t lasted = ElapsedMs(TickCount(), Loop.frameStart);
    return lasted < static_cast<std::uint32_t>(FramePeriodMs) ? FramePeriodMs - lasted : 0;
}

// Catches the releases the game window did not see, such as those made in another window.
void ReleaseUnheldKeys() {
    const std::pair<PolledKey, bool*> keys[] = {
        {PolledKey::Up, &HeldUp},     {PolledKey::Down, &HeldDown},
        {PolledKey::Left, &HeldLeft}, {PolledKey::Right, &HeldRight},
        {PolledKey::Ctrl, &HeldCtrl}, {PolledKey::Shift, &HeldShift},
    };
    for (const auto& [key, flag] : keys) {
        if (*flag && !KeyHeldNow(key)) {
            *flag = false;
        }
    }
}

// The chat line's box is the master copy of ChatInput. Writing the same text back would move the
// caret, so the box is written only when its text did not survive as single bytes.
void TakeChatLine() {
    QLineEdit& box = *frmVelmar().txtMyChat;
    ChatInput = BoxText(box);
    const QString back = WidgetText(ChatInput);
    if (box.text() != back) {
        const int caret = box.cursorPosition();
        box.setText(back);
        box.setCursorPosition(caret);
    }
}

void DrawViewText(QPainter& view) {
    for (int index = 1; index <= SlotCount; ++index) {
        if (PlayerOnShownMap(index)) {
            DrawPlayerNameTag(view, index);
        }
    }
    if (MapEditorActive) {
        DrawEditorCellLetters(view);
    }
    TakeChatLine();
    DrawMapTitle(view);
}

void SlideSprites() {
    for (int index = 1; index <= SlotCount; ++index) {
        if (PlayerInUse(index)) {
            StepPlayerOffset(index);
        }
    }
    for (int slot = 1; slot <= MapNpcSlotCount; ++slot) {
        if (CurrentMap.Npc[slot] > 0) {
            StepMapNpcOffset(slot);
        }
    }
}

void CountFrame() {
    const std::int32_t now = TickCount();
    if (PeriodPassed(now, Loop.countingStart, FrameCountPeriodMs)) {
        FramesPerSecond = Loop.frameCount;
        Loop.frameCount = 0;
        Loop.countingStart = now;
    } else {
        ++Loop.frameCount;
    }
}

void EndGame() {
    StopFrameLoop();
    frmVelmar().hide();
    frmSendGetData().ShowWindow();
    ShowStatusText("Destroying game data...");
    ShutdownClient();
}

}  // namespace

void RunFrameLoop() {
    if (!SurfacesReady()) {
        return;
    }
    CreateGameFont("fixedsys", 18);
    WatchHeldKeys();
    Loop = LoopState{};
    Loop.running = true;
    Loop.countingStart = TickCount();
    // The first frame runs as soon as the message that started the game has been handled.
    WaitFor(0);
}

void FrameLoopTick() {
    if (!Loop.running) {
        return;
    }
    // A modal window keeps the loop standing: no redraw, no slides, no keys until it closes.
    if (QApplication::activeModalWidget() != nullptr) {
        WaitFor(FramePeriodMs);
        return;
    }
    if (Loop.frameToCount) {
        if (const std::int64_t left = FrameTimeLeft(); left > 0) {
            WaitFor(left);
            return;
        }
        CountFrame();
        Loop.frameToCount = false;
    }
    if (!GameRunning) {
        EndGame();
        return;
    }
    RunFrame();
    if (!Loop.running) {
        return;
    }
    Loop.frameToCount = true;
    WaitFor(FrameTimeLeft());
}

void RunFrame() {
    Loop.frameStart = TickCount();
    ReleaseUnheldKeys();
    if (!LinkEstablished()) {
        GameRunning = false;  // the frame still completes; the next one ends the game
    }
    if (IsDisplayLost() && !LoadGraphicsSurfaces()) {
        return;
    }
    {
        QPainter view(&BackBuffer);
        DrawMapLayers(view);
        DrawViewText(view);
    }
    frmVelmar().picScreen->ShowFrame(BackBuffer);
    TryStepLocalPlayer();
    TryMeleeAttack();
    SlideSprites();
    const std::int32_t now = TickCount();
    if (PeriodPassed(now, AnimToggledAt, AnimPeriodMs)) {
        AnimPhase = AnimPhase == 0 ? 1 : 0;
        AnimToggledAt = now;
    }
}

void StopFrameLoop() {
    Loop.running = false;
    Loop.frameToCount = false;
    if (QCoreApplication::instance() != nullptr) {
        FrameTimer().stop();
    }
}

bool FrameLoopRunning() {
    return Loop.running;
}

int FrameLoopWaitMs() {
    if (QCoreApplication::instance() == nullptr || !FrameTimer().isActive()) {
        return -1;
    }
    return FrameTimer().remainingTime();
}
