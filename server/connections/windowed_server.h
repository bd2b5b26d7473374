// The windowed server: the status window, the console window and the tray icon.
#pragma once

#include <memory>
#include <string_view>

#include "server/connections/console_window.h"
#include "server/connections/load_window.h"
#include "server/connections/server_shell.h"
#include "server/connections/tray_icon.h"

class WindowedShell : public QtServerShell {
  public:
    explicit WindowedShell(int port = GamePort);
    ~WindowedShell() override;

    void ShowLoadStatus(std::string_view text) override;
    void ShowLoadWindow() override;
    void HideLoadWindow() override;
    void LoadConsole() override;
    void ShowConsole() override;
    void HideConsole() override;
    void AddTrayIcon() override;
    void RemoveTrayIcon() override;
    void StartGameTick() override;
    // Through the menu item, so that its check mark shows the state.
    void SetServerLog(bool on) override;

    LoadWindow* LoadStatusWindow() const { return load_.get(); }
    // None until start-up loads it.
    ConsoleWindow* Console() const { return console_.get(); }
    const TrayIcon& Tray() const { return tray_; }

  protected:
    void StopTimers() override;

  private:
    std::unique_ptr<LoadWindow> load_;
    std::unique_ptr<ConsoleWindow> console_;
    TrayIcon tray_;
};
