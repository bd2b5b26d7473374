// Appending lines to the log files.
#include "server/world/server_logs.h"

#include <ctime>
#include <string>

#include "common/atomic_file.h"
#include "common/program_folder.h"
#include "server/world/world.h"

void AppendLogLine(std::string_view text, std::string_view fileName) {
    if (!FileLoggingOn) {
        return;
    }
    const auto folder = PathInProgramFolder("logs");
    std::error_code error;
    if (!std::filesystem::is_directory(folder, error)) {
        return;
    }
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char time[16];
    std::strftime(time, sizeof time, "%H:%M:%S", &local);

    // A log line is not worth a wait for the disk on the game thread.
    AppendLine(folder / std::filesystem::path(fileName),
               std::string(time) + ": " + std::string(text), FileSync::Unsynced);
}
