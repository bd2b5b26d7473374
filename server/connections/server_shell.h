// What the windowed and the headless server share: the player sockets over Qt Network, the yield
// to Qt's loop and the end of the program.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "common/game_constants.h"
#include "server/connections/console_actions.h"
#include "server/connections/qt_slot_transport.h"
#include "server/connections/server_startup.h"

class QtServerShell : public ServerShell {
  public:
    explicit QtServerShell(int port = GamePort);
    ~QtServerShell() override;

    void LoadSockets() override;
    bool Listen(std::string& error) override;
    void UnloadSocketsAndTimers() override;
    void Yield() override;
    // Runs the program's end: by default the process ends at once with the code.
    void EndProgram(int exitCode) override;

    // Switches the log files on or off as the console's "Server Log" item does.
    virtual void SetServerLog(bool on) { SetServerLogOn(on); }

    // Replaces what ending the program does (tests stay alive).
    void SetProgramEnd(std::function<void(int exitCode)> end);
    int Port() const { return port_; }
    QtSlotTransport* Transport() const { return transport_.get(); }

  protected:
    virtual void StopTimers() = 0;

  private:
    const int port_;
    std::unique_ptr<QtSlotTransport> transport_;
    std::function<void(int)> end_;
};
