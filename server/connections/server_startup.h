// Start-up and shut-down of the server, in their fixed order, each step under its status text.
#pragma once

#include <string>
#include <string_view>

// What start-up and shut-down drive besides the world: the status window, the console, the tray
// icon, the sockets and the timers. Windowed they are real windows; headless they show nothing.
class ServerShell {
  public:
    // A shell that goes stops being the running server's.
    virtual ~ServerShell();

    // Sets the status window's text; it shows when the loop next runs.
    virtual void ShowLoadStatus(std::string_view text) = 0;
    virtual void ShowLoadWindow() = 0;
    virtual void HideLoadWindow() = 0;
    // Makes the console (not shown yet): its player list, and its respawn and save timers
    // running from here on.
    virtual void LoadConsole() = 0;
    virtual void ShowConsole() = 0;
    virtual void HideConsole() = 0;
    virtual void AddTrayIcon() = 0;
    virtual void RemoveTrayIcon() = 0;
    // Makes the 70 player sockets.
    virtual void LoadSockets() = 0;
    // Opens the listening socket; false with the reason when it cannot.
    virtual bool Listen(std::string& error) = 0;
    virtual void StartGameTick() = 0;
    // Closes the player sockets (no word to their peers) and stops every timer.
    virtual void UnloadSocketsAndTimers() = 0;
    // Lets waiting events run: the status window repaints, timers tick, signals arrive.
    virtual void Yield() = 0;
    // Ends the program at once with the exit code; nothing runs after it.
    virtual void EndProgram(int exitCode) = 0;
};

// Runs the whole start-up with the shell, which stays the running server's shell (RunShutdown
// acts on it). False, with the reason, when a step the server cannot run without fails: a folder
// or the character-name list that cannot be made, or the game port that cannot be opened.
bool RunStartup(ServerShell& shell, std::string& error);

// Saves every player in the world, clears the tables, closes the sockets and ends the program:
// from the Exit item, the closing of the console, the end of the countdown, SIGINT and SIGTERM.
// Once shut-down has begun a second call does nothing; without a running server neither does one.
void RunShutdown();

// The shell of the running server; none before start-up.
ServerShell* RunningServerShell();
