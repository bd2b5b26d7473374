// The four timers that drive the running server, and the shut-down countdown they run.
#pragma once

#include <QObject>
#include <QTimer>

inline constexpr int GameTickMs = 500;
inline constexpr int RespawnTickMs = 1000;
inline constexpr int SaveTickMs = 60000;
// The autosave runs every AutosaveTickCount save ticks: every 600 s, unless the command line sets
// another period, which the save tick then divides.
inline constexpr int DefaultAutosaveSeconds = 600;
inline constexpr int MaxAutosaveSeconds = 86400;
// Sets the period for the timers made afterwards (1 to MaxAutosaveSeconds).
void SetAutosavePeriod(int seconds);
int SaveTickInterval();
inline constexpr int ShutdownTickMs = 2000;
inline constexpr int ShutdownCountdownSeconds = 30;

class ServerTimers final : public QObject {
    Q_OBJECT
  public:
    // The respawn and save timers run from here on; the game tick and the countdown wait.
    explicit ServerTimers(QObject* parent = nullptr);

    void StartGameTick();
    // The "Shutdown" menu item: starts the countdown; a countdown already running goes on as it
    // was (it cannot be cancelled or restarted).
    void StartShutdownCountdown();
    void StopAll();

    // One step of the countdown (the Timer event of tmrShutdown): announces the seconds left to
    // every player in the world and to the log, counts down 2 and shuts the server down at 0.
    void RunShutdownCountdown();
    int ShutdownSecondsLeft() const { return shutdownSecondsLeft_; }

    QTimer* const tmrGameAI;
    QTimer* const tmrSpawnMapItems;
    QTimer* const tmrPlayerSave;
    QTimer* const tmrShutdown;

  private:
    int shutdownSecondsLeft_ = 0;
};
