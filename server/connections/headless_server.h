// How holdmar runs: the command line, the server without windows, and the one program start that
// serves both ways.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "common/game_constants.h"
#include "server/connections/console_input.h"
#include "server/connections/server_shell.h"
#include "server/connections/server_timers.h"

enum class RunMode { Help, Headless, Windowed };

struct RunOptions {
    RunMode mode = RunMode::Windowed;
    bool serverLog = false;  // the log files are written from the start
    int autosaveSeconds = DefaultAutosaveSeconds;
};

// What the arguments (without the program name) ask for; an argument it does not know gives an
// error text and the help.
RunOptions ParseRunOptions(const std::vector<std::string>& arguments, std::string& error);

// The ways of running and where the files live.
std::string UsageText();

// The whole program: its exit code.
int RunHoldmar(int argc, char** argv);

// The server without windows: status texts and log lines go to standard output, a line typed on
// the terminal is the console's chat line.
class HeadlessShell : public QtServerShell {
  public:
    explicit HeadlessShell(int port = GamePort);
    ~HeadlessShell() override;

    void ShowLoadStatus(std::string_view text) override;
    void ShowLoadWindow() override {}
    void HideLoadWindow() override {}
    void LoadConsole() override;
    void ShowConsole() override {}
    void HideConsole() override {}
    void AddTrayIcon() override {}
    void RemoveTrayIcon() override {}
    void StartGameTick() override;

    ServerTimers* Timers() const { return timers_.get(); }

  protected:
    void StopTimers() override;

  private:
    std::unique_ptr<ServerTimers> timers_;
    std::unique_ptr<ConsoleInput> input_;
    std::string lastStatus_;
};
