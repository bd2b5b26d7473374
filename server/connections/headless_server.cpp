// The command line of holdmar, the headless shell, and the program start: the status window (or
// nothing), start-up, the loop, the log files' switch on SIGUSR1, and shut-down on the Exit item,
// the console's close, the end of the countdown, SIGINT or SIGTERM.
#include "server/connections/headless_server.h"

#include <QApplication>
#include <QCoreApplication>
#include <QMessageBox>
#include <charconv>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <optional>

#include "common/program_folder.h"
#include "server/connections/console_log.h"
#include "server/connections/epoll_event_dispatcher.h"
#include "server/connections/program_signals.h"
#include "server/connections/windowed_server.h"
#include "server/world/world.h"

namespace {

// The switch is said on the console, so that a server without windows shows what a signal did.
void SwitchServerLog(QtServerShell& shell, bool on) {
    shell.SetServerLog(on);
    AppendConsoleLine(on ? "Server Log on: writing logs/admin.log and logs/player.log."
                         : "Server Log off.");
}

// Signals are watched before the port opens, so that one sent once connections are taken always
// ends the server through its shut-down.
int Serve(QCoreApplication& app, QtServerShell& shell, bool windowed, bool serverLog) {
    ProgramSignals programSignals;
    QObject::connect(&programSignals, &ProgramSignals::Received, &app, [&shell](int signalNumber) {
        if (signalNumber == SIGUSR1) {
            SwitchServerLog(shell, !FileLoggingOn);
        } else {
            RunShutdown();
        }
    });

    shell.ShowLoadWindow();
    shell.Yield();
    std::string error;
    if (!RunStartup(shell, error)) {
        std::fprintf(stderr, "holdmar: %s\n", error.c_str());
        if (windowed) {
            QMessageBox::critical(nullptr, "Velmar Engine Server",
                                  QString::fromLocal8Bit(error.c_str()));
        }
        return 1;
    }
    // Start-up begins with the log files off, as the console's menu item does.
    if (serverLog) {
        SwitchServerLog(shell, true);
    }
    return app.exec();
}

// Qt's own event dispatcher instead of glib's main loop: with a full world on one map it spends
// less per turn of the loop. Chosen before the application object exists, and only when the
// environment does not choose.
void UseQtsOwnEventDispatcher() {
    if (!qEnvironmentVariableIsSet("QT_NO_GLIB")) {
        qputenv("QT_NO_GLIB", "1");
    }
}

// Without a display QApplication cannot start; say so instead of aborting.
bool DisplayReachable() {
    return std::getenv("QT_QPA_PLATFORM") != nullptr || std::getenv("DISPLAY") != nullptr ||
           std::getenv("WAYLAND_DISPLAY") != nullptr;
}

// A whole number of seconds within the autosave's bounds.
std::optional<int> WholeSeconds(const std::string& text) {
    int seconds = 0;
    const auto [end, failure] = std::from_chars(text.data(), text.data() + text.size(), seconds);
    if (failure != std::errc() || end != text.data() + text.size() || seconds < 1 ||
        seconds > MaxAutosaveSeconds) {
        return std::nullopt;
    }
    return seconds;
}

}  // namespace

HeadlessShell::HeadlessShell(int port) : QtServerShell(port) {}

HeadlessShell::~HeadlessShell() = default;

void HeadlessShell::ShowLoadStatus(std::string_view text) {
    // The 70 slot resets share one text; it is written once.
    if (text != lastStatus_) {
        lastStatus_ = text;
        std::printf("%s\n", lastStatus_.c_str());
        std::fflush(stdout);
    }
}

void HeadlessShell::LoadConsole() {
    if (!timers_) {
        timers_ = std::make_unique<ServerTimers>();
        input_ = std::make_unique<ConsoleInput>(0);
    }
}

void HeadlessShell::StartGameTick() {
    LoadConsole();
    timers_->StartGameTick();
}

void HeadlessShell::StopTimers() {
    if (timers_) {
        timers_->StopAll();
    }
}

std::string UsageText() {
    return "Usage: holdmar [--headless] [--server-log] [--autosave-seconds N] | --help\n"
           "  holdmar             runs the server with its windows: a status window while it\n"
           "                      starts, then the console (log, chat line, player list) and a\n"
           "                      tray icon; File > Exit or closing the console shuts it down\n"
           "  holdmar --headless  runs the same server without any window: log lines go to\n"
           "                      standard output, a line typed on the terminal goes to every\n"
           "                      player in the world as the console's chat line, and SIGINT\n"
           "                      (Ctrl+C) or SIGTERM saves every player in the world and ends it\n"
           "  --server-log        starts with the log files on (logs/admin.log, logs/player.log),\n"
           "                      as the console's Log > Server Log item does; either way SIGUSR1\n"
           "                      switches them off and on while the server runs\n"
           "  --autosave-seconds N  saves every player in the world every N seconds (1 to\n"
           "                      86400) instead of every 600\n"
           "  holdmar --help      shows this text\n"
           "\n"
           "The server listens on TCP port 7000. Its files lie in the folder that holds the\n"
           "program:\n"
           "  data/      classes.ini, items.ini, npcs.ini, shops.ini, spells.ini, motd.ini and\n"
           "             banlist.txt (missing catalogues are written empty)\n"
           "  maps/      map1.dat to map1000.dat, made on the first start\n"
           "  accounts/  one <login>.ini per account and charlist.txt, made on the first start\n"
           "  logs/      admin.log and player.log while the log files are on\n";
}

RunOptions ParseRunOptions(const std::vector<std::string>& arguments, std::string& error) {
    RunOptions options;
    bool waitingForSeconds = false;
    for (const std::string& argument : arguments) {
        if (waitingForSeconds) {
            waitingForSeconds = false;
            const auto seconds = WholeSeconds(argument);
            if (!seconds) {
                error = "holdmar: --autosave-seconds takes a number of seconds from 1 to " +
                        std::to_string(MaxAutosaveSeconds) + ", not " + argument;
                return {RunMode::Help};
            }
            options.autosaveSeconds = *seconds;
            continue;
        }
        if (argument == "--help" || argument == "-h") {
            return {RunMode::Help};
        }
        if (argument == "--headless") {
            options.mode = RunMode::Headless;
        } else if (argument == "--server-log") {
            options.serverLog = true;
        } else if (argument == "--autosave-seconds") {
            waitingForSeconds = true;
        } else {
            error = "holdmar: unknown argument " + argument;
            return {RunMode::Help};
        }
    }
    if (waitingForSeconds) {
        error = "holdmar: --autosave-seconds needs a number of seconds";
        return {RunMode::Help};
    }
    return options;
}

int RunHoldmar(int argc, char** argv) {
    std::string error;
    std::vector<std::string> arguments;
    for (int i = 1; i < argc; ++i) {
        arguments.emplace_back(argv[i]);
    }
    const RunOptions options = ParseRunOptions(arguments, error);
    if (options.mode == RunMode::Help) {
        if (!error.empty()) {
            std::fprintf(stderr, "%s\n%s", error.c_str(), UsageText().c_str());
            return 2;
        }
        std::fputs(UsageText().c_str(), stdout);
        return 0;
    }
    SetProgramFolder(ExecutableFolder());
    SetAutosavePeriod(options.autosaveSeconds);
    UseQtsOwnEventDispatcher();
    if (options.mode == RunMode::Headless) {
        // Without windows the loop waits on one epoll set: the sockets stay registered in the
        // kernel between turns instead of being handed to poll on every turn.
        QCoreApplication::setEventDispatcher(new EpollEventDispatcher);
        QCoreApplication app(argc, argv);
        HeadlessShell shell;
        return Serve(app, shell, false, options.serverLog);
    }
    if (!DisplayReachable()) {
        std::fputs("holdmar: no display to show the windows on; run holdmar --headless\n", stderr);
        return 2;
    }
    QApplication app(argc, argv);
    // The console hides into the tray; only shut-down ends the program.
    QApplication::setQuitOnLastWindowClosed(false);
    WindowedShell shell;
    return Serve(app, shell, true, options.serverLog);
}
