// The server's timers: the game tick, the respawn tick, the autosave and the shut-down countdown.
#include "server/connections/server_timers.h"

#include <algorithm>
#include <string>

#include "common/game_constants.h"
#include "common/queued_writes.h"
#include "server/connections/console_log.h"
#include "server/connections/send_primitives.h"
#include "server/connections/server_startup.h"
#include "server/logic/world_timers.h"

namespace {
// Read only when a ServerTimers is built; a later change leaves a running save timer's interval as
// it was.
int autosaveSeconds = DefaultAutosaveSeconds;

// The timer comes back stopped and belongs to the parent, which deletes it.
QTimer* NamedTimer(QObject* parent, const char* name, int intervalMs) {
    auto* timer = new QTimer(parent);
    timer->setObjectName(name);
    timer->setInterval(intervalMs);
    return timer;
}
}  // namespace

void SetAutosavePeriod(int seconds) {
    // Zero or a negative period becomes 1 second; the upper bound keeps SaveTickInterval's
    // product, at most 86,400,000, within an int.
    autosaveSeconds = std::clamp(seconds, 1, MaxAutosaveSeconds);
}

int SaveTickInterval() {
    return autosaveSeconds * 1000 / AutosaveTickCount;
}

ServerTimers::ServerTimers(QObject* parent)
    : QObject(parent),
      tmrGameAI(NamedTimer(this, "tmrGameAI", GameTickMs)),
      tmrSpawnMapItems(NamedTimer(this, "tmrSpawnMapItems", RespawnTickMs)),
      tmrPlayerSave(NamedTimer(this, "tmrPlayerSave", SaveTickInterval())),
      tmrShutdown(NamedTimer(this, "tmrShutdown", ShutdownTickMs)) {
    connect(tmrGameAI, &QTimer::timeout, this, [] { RunGameTick(); });
    connect(tmrSpawnMapItems, &QTimer::timeout, this, [] { RespawnIdleMapItems(); });
    connect(tmrPlayerSave, &QTimer::timeout, this, [] {
        RunAutosave();
        // A save the disk refused is tried again at every save tick, whoever is online.
        RetryUnstoredFiles();
    });
    connect(tmrShutdown, &QTimer::timeout, this, &ServerTimers::RunShutdownCountdown);
    tmrSpawnMapItems->start();
    tmrPlayerSave->start();
}

void ServerTimers::StartGameTick() {
    tmrGameAI->start();
}

void ServerTimers::StartShutdownCountdown() {
    // Calling start() on a running QTimer begins its interval again, so repeated requests would
    // keep putting off the next announcement.
    if (!tmrShutdown->isActive()) {
        tmrShutdown->start();
    }
}

void ServerTimers::StopAll() {
    for (QTimer* timer : {tmrGameAI, tmrSpawnMapItems, tmrPlayerSave, tmrShutdown}) {
        timer->stop();
    }
}

void ServerTimers::RunShutdownCountdown() {
    // Zero means no countdown has begun: the first tick, 2 s after the start, loads 30.
    if (shutdownSecondsLeft_ <= 0) {
        shutdownSecondsLeft_ = ShutdownCountdownSeconds;
    }
    const std::string seconds = std::to_string(shutdownSecondsLeft_);
    BroadcastText("Server Shutdown in " + seconds + " seconds.", ColorLightBlue);
    AppendConsoleLine("Automated Server Shutdown in " + seconds + " seconds.");
    // The ticks announce 30, 28 and so on down to 2; the fifteenth reaches 0 and shuts down at
    // once, without announcing 0.
    shutdownSecondsLeft_ -= 2;
    if (shutdownSecondsLeft_ <= 0) {
        // Stopped first, since another tick would find 0 and begin again from 30.
        tmrShutdown->stop();
        RunShutdown();
    }
}
