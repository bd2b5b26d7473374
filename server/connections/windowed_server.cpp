// The windows that start-up and shut-down show.
#include "server/connections/windowed_server.h"

#include <QGuiApplication>
#include <QScreen>

// The tray callback exists before the console does, so it looks at console_ on each activation
// instead of capturing the window. It holds this shell's address, so the shell must stay where it
// was built.
WindowedShell::WindowedShell(int port)
    : QtServerShell(port), load_(std::make_unique<LoadWindow>()), tray_([this] {
          if (console_) {
              console_->ShowFromTray();
          }
      }) {}

WindowedShell::~WindowedShell() = default;

void WindowedShell::ShowLoadStatus(std::string_view text) {
    // The length is passed along because a string_view need not end in a zero character.
    load_->ShowStatus(QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size())));
}

void WindowedShell::ShowLoadWindow() {
    load_->ShowCentred();
}

void WindowedShell::HideLoadWindow() {
    load_->hide();
}

void WindowedShell::LoadConsole() {
    // Made once and then kept, together with its timers. The methods that need the console call
    // this first, so they work in whatever order they come.
    if (!console_) {
        console_ = std::make_unique<ConsoleWindow>(Port());
    }
}

void WindowedShell::ShowConsole() {
    LoadConsole();
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect frame = console_->frameGeometry();
        // Centres the whole frame, title bar included, in the area that panels and taskbars leave
        // free. Without a screen the window keeps its position.
        frame.moveCenter(screen->availableGeometry().center());
        console_->move(frame.topLeft());
    }
    console_->show();
}

void WindowedShell::HideConsole() {
    if (console_) {
        console_->hide();
    }
}

void WindowedShell::AddTrayIcon() {
    tray_.Add(ServerIcon());
    // Without a tray a hidden console could not be brought back.
    LoadConsole();
    // Asked after Add, because only then is it known whether an icon was made.
    console_->SetHidesWhenMinimised(tray_.Shown());
}

void WindowedShell::RemoveTrayIcon() {
    tray_.Remove();
}

void WindowedShell::StartGameTick() {
    LoadConsole();
    // The timers belong to the console window, so the tick is started through it.
    console_->Timers()->StartGameTick();
}

void WindowedShell::SetServerLog(bool on) {
    LoadConsole();
    // Setting the state the item already has causes no toggle.
    console_->mnuServerLog->setChecked(on);
}

void WindowedShell::StopTimers() {
    if (console_) {
        console_->Timers()->StopAll();
    }
}
