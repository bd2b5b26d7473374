// Start-up: folders, slots, cleared and loaded tables, the maps filled, the port opened and the
// console shown. Shut-down: the players in the world saved, the tables cleared, the sockets closed.
#include "server/connections/server_startup.h"

#include <filesystem>
#include <string>
#include <system_error>

#include "common/background_work.h"
#include "common/game_constants.h"
#include "common/program_folder.h"
#include "common/queued_writes.h"
#include "server/connections/console_log.h"
#include "server/logic/dispatcher.h"
#include "server/logic/map_seeding.h"
#include "server/logic/random_source.h"
#include "server/world/account_files.h"
#include "server/world/catalogue_files.h"
#include "server/world/map_files.h"
#include "server/world/stale_files.h"
#include "server/world/table_resets.h"
#include "server/world/world.h"

namespace {
ServerShell* runningShell = nullptr;
bool shuttingDown = false;

// Only the maps and accounts folders are made; the server never makes its data folder.
bool EnsureFolder(const char* name, std::string& error) {
    const std::filesystem::path folder = PathInProgramFolder(name);
    std::error_code failure;
    if (std::filesystem::is_directory(folder, failure)) {
        return true;
    }
    std::filesystem::create_directory(folder, failure);
    if (!std::filesystem::is_directory(folder)) {
        error = "cannot create the folder " + folder.string() +
                (failure ? ": " + failure.message() : std::string());
        return false;
    }
    return true;
}

template <typename Reset>
void ClearUnderStatus(ServerShell& shell, const char* status, Reset reset) {
    shell.ShowLoadStatus(status);
    reset();
}
}  // namespace

ServerShell::~ServerShell() {
    if (runningShell == this) {
        runningShell = nullptr;
    }
}

ServerShell* RunningServerShell() {
    return runningShell;
}

bool RunStartup(ServerShell& shell, std::string& error) {
    runningShell = &shell;
    shuttingDown = false;
    LogFileStores();

    SeedRandomSource(TimeOfDaySeed());
    WeatherState = 0;
    WeatherTicks = 0;
    DayPhase = 0;
    DayPhaseTicks = 0;
    if (!EnsureFolder("maps", error) || !EnsureFolder("accounts", error)) {
        return false;
    }
    // The separator and the end character are constants of the wire format.
    FileLoggingOn = false;

    // The console exists before the slots are reset: a reset empties the slot's row in its list.
    shell.LoadConsole();
    shell.LoadSockets();
    for (int slot = 1; slot <= SlotCount; ++slot) {
        shell.ShowLoadStatus("Initializing player array...");
        ResetSlot(slot);
    }
    // Saves cut short by a crash are gone before anything is read; their real files are whole.
    if (const int removed = RemoveStaleTemporaryFiles(); removed > 0) {
        AppendConsoleLine("Removed " + std::to_string(removed) + " stale temporary file" +
                          (removed == 1 ? "" : "s") + " of interrupted saves.");
    }

    ClearUnderStatus(shell, "Clearing temp tile fields...", ResetDoorStates);
    ClearUnderStatus(shell, "Clearing maps...", ResetMapTable);
    ClearUnderStatus(shell, "Clearing map items...", ResetMapItemTable);
    ClearUnderStatus(shell, "Clearing map npcs...", ResetMapNpcTable);
    ClearUnderStatus(shell, "Clearing npcs...", ResetNpcTable);
    ClearUnderStatus(shell, "Clearing items...", ResetItemTable);
    ClearUnderStatus(shell, "Clearing shops...", ResetShopTable);
    ClearUnderStatus(shell, "Clearing spells...", ResetSpellTable);

    shell.ShowLoadStatus("Loading System Tray...");
    shell.AddTrayIcon();

    const LoadProgress progress = [&shell] { shell.Yield(); };
    shell.ShowLoadStatus("Loading classes...");
    LoadClassTable(progress);
    shell.ShowLoadStatus("Loading maps...");
    LoadMapTable(progress);
    shell.ShowLoadStatus("Loading items...");
    LoadItemTable(progress);
    shell.ShowLoadStatus("Loading npcs...");
    LoadNpcTable(progress);
    shell.ShowLoadStatus("Loading shops...");
    LoadShopTable(progress);
    shell.ShowLoadStatus("Loading spells...");
    LoadSpellTable(progress);

    shell.ShowLoadStatus("Spawning map items...");
    SeedAllMapItems();
    shell.ShowLoadStatus("Spawning map npcs...");
    PlaceAllMapNpcs();

    if (!EnsureCharList()) {
        error = "cannot create " + PathInProgramFolder("accounts/charlist.txt").string();
        return false;
    }
    if (!shell.Listen(error)) {
        return false;
    }
    RefreshServerCaption();
    shell.HideLoadWindow();
    shell.ShowConsole();
    RespawnTicks = 0;
    shell.StartGameTick();
    return true;
}

void RunShutdown() {
    ServerShell* shell = runningShell;
    if (shell == nullptr || shuttingDown) {
        return;
    }
    shuttingDown = true;

    shell->ShowLoadWindow();
    shell->HideConsole();
    shell->ShowLoadStatus("Destroying System Tray...");
    shell->RemoveTrayIcon();

    shell->ShowLoadStatus("Saving players online...");
    // No request runs any more: a password result on its way is dropped, not answered.
    for (int slot = 1; slot <= SlotCount; ++slot) {
        ForgetHeldRequests(slot);
    }
    const bool prepared = SaveOnlineAccounts();
    // Every write still queued, the leaving players' saves among them, reaches the disk first.
    FinishBackgroundWork();
    if (UnstoredFileCount() > 0) {
        RetryUnstoredFiles();  // one last try; a file still unstored after it fails the exit
        FinishBackgroundWork();
    }
    const bool saved = prepared && UnstoredFileCount() == 0;

    // The spells, the classes, the key doors and the player slots stay as they are.
    ClearUnderStatus(*shell, "Clearing maps...", ResetMapTable);
    ClearUnderStatus(*shell, "Clearing map items...", ResetMapItemTable);
    ClearUnderStatus(*shell, "Clearing map npcs...", ResetMapNpcTable);
    ClearUnderStatus(*shell, "Clearing npcs...", ResetNpcTable);
    ClearUnderStatus(*shell, "Clearing items...", ResetItemTable);
    ClearUnderStatus(*shell, "Clearing shops...", ResetShopTable);

    shell->ShowLoadStatus("Unloading sockets and timers...");
    shell->UnloadSocketsAndTimers();
    shell->EndProgram(saved ? 0 : 1);
}
