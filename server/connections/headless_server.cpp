// The command line of holdmar and the headless run: reset the slots, listen on the game port,
// serve until SIGINT or SIGTERM.
#include "server/connections/headless_server.h"

#include <QCoreApplication>
#include <cstdio>

#include "common/game_constants.h"
#include "common/program_folder.h"
#include "server/connections/qt_slot_transport.h"
#include "server/connections/shutdown_signals.h"
#include "server/world/table_resets.h"

namespace {

int RunHeadless(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    SetProgramFolder(ExecutableFolder());
    for (int slot = 1; slot <= SlotCount; ++slot) {
        ResetSlot(slot);
    }
    // Watched before the port opens, so that a signal sent once connections are taken always ends
    // the server cleanly.
    ShutdownSignals shutdownSignals;
    QObject::connect(&shutdownSignals, &ShutdownSignals::Received, &app,
                     [] { QCoreApplication::quit(); });
    QtSlotTransport transport;
    QString error;
    if (!transport.Listen(GamePort, error)) {
        std::fprintf(stderr, "holdmar: cannot listen on port %d: %s\n", GamePort,
                     error.toLocal8Bit().constData());
        return 1;
    }
    app.exec();
    return 0;
}

}  // namespace

std::string UsageText() {
    return "Usage: holdmar [--headless | --help]\n"
           "  holdmar             runs the server (without windows until the console exists)\n"
           "  holdmar --headless  runs the server without windows: log lines go to standard\n"
           "                      output, SIGINT or SIGTERM ends it\n"
           "  holdmar --help      shows this text\n";
}

RunMode ParseRunMode(const std::vector<std::string>& arguments, std::string& error) {
    RunMode mode = RunMode::Windowed;
    for (const std::string& argument : arguments) {
        if (argument == "--help" || argument == "-h") {
            return RunMode::Help;
        }
        if (argument == "--headless") {
            mode = RunMode::Headless;
        } else {
            error = "holdmar: unknown argument " + argument;
            return RunMode::Help;
        }
    }
    return mode;
}

int RunHoldmar(int argc, char** argv) {
    std::string error;
    std::vector<std::string> arguments;
    for (int i = 1; i < argc; ++i) {
        arguments.emplace_back(argv[i]);
    }
    const RunMode mode = ParseRunMode(arguments, error);
    if (mode == RunMode::Help) {
        if (!error.empty()) {
            std::fprintf(stderr, "%s\n%s", error.c_str(), UsageText().c_str());
            return 2;
        }
        std::fputs(UsageText().c_str(), stdout);
        return 0;
    }
    if (mode == RunMode::Windowed) {
        std::fputs("holdmar: the console window is not built yet; running without windows\n",
                   stderr);
    }
    return RunHeadless(argc, argv);
}
