// Start and end of the client.
#include "client/client_startup.h"

#include <QApplication>
#include <QStringList>
#include <cstdio>
#include <cstdlib>

#include "client/audio/music.h"
#include "client/link/server_link.h"
#include "client/messages/message_dispatch.h"
#include "client/screens/main_menu_window.h"
#include "client/screens/status_window.h"
#include "client/view/drawing_surfaces.h"
#include "client/view/frame_loop.h"
#include "client/view/game_window.h"
#include "client/view/widget_text.h"
#include "client/world/client_tables.h"
#include "common/game_constants.h"

namespace {

// Takes the client from its first window to its end. StartClient resets the shared game state
// before it shows any window, then keeps the status window up while the link is prepared and swaps
// it for the main menu. ShutdownClient releases what it holds and calls a replaceable last step.
// By default that step leaves through _Exit, which runs no destructors and flushes no streams,
// hence the flush by hand.
void EndProcess() {
    std::fflush(nullptr);
    std::_Exit(EXIT_SUCCESS);
}

std::function<void()>& ProgramEnd() {
    static std::function<void()> end = EndProcess;
    return end;
}

}  // namespace

void SetProgramEnd(std::function<void()> end) {
    // An empty function restores the default, so the stored one can always be called.
    ProgramEnd() = end ? std::move(end) : EndProcess;
}

void StartClient() {
    // Only ShutdownClient ends the program; hiding or closing a window never does.
    QApplication::setQuitOnLastWindowClosed(false);
    QStringList arguments = QCoreApplication::arguments();
    // The first argument is the program's own name; "client a b" leaves "a b". The check is there
    // because removeFirst needs a list that is not empty.
    if (!arguments.isEmpty()) {
        arguments.removeFirst();
    }
    CommandLineText = BoxText(arguments.join(QLatin1Char(' ')));

    GameRunning = false;
    AwaitingMap = true;
    MapEditorActive = false;
    ItemEditorOpen = false;
    NpcEditorOpen = false;
    ShopEditorOpen = false;
    for (int index = 1; index <= SlotCount; ++index) {
        ResetKnownPlayer(index);
    }
    ResetDoorOpened();

    frmSendGetData().ShowWindow();
    ShowStatusText("Initializing TCP settings...");
    PrepareServerLink();
    frmMainMenu().ShowWindow();
    frmSendGetData().hide();
}

void EnterGameScreen() {
    frmVelmar().show();
    frmSendGetData().hide();
    StartDirectDraw();
}

void ShutdownClient() {
    // The loop stops first, so that no frame is drawn on released surfaces.
    StopFrameLoop();
    ReleaseDirectDraw();
    ShutdownMusic();
    ProgramEnd()();
}
