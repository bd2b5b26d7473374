// The folder a fuzz process keeps its files in: in memory where the system has /dev/shm, one per
// process, removed at exit; folders of processes that died without removing theirs go at start.
#pragma once

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace fuzz_folder {

inline std::filesystem::path Base() {
    std::error_code error;
    if (std::filesystem::is_directory("/dev/shm", error)) {
        return "/dev/shm";
    }
    return std::filesystem::temp_directory_path(error);
}

inline std::filesystem::path& Current() {
    static std::filesystem::path folder;
    return folder;
}

inline void Remove() {
    if (!Current().empty()) {
        std::error_code error;
        std::filesystem::remove_all(Current(), error);
        Current().clear();
    }
}

// "<prefix>.<pid>" folders whose process is gone.
inline void SweepStale(const std::filesystem::path& base, const std::string& prefix) {
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(base, error)) {
        const std::string name = entry.path().filename().string();
        if (!name.starts_with(prefix + ".")) {
            continue;
        }
        const long pid = std::strtol(name.c_str() + prefix.size() + 1, nullptr, 10);
        if (pid > 0 && ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH) {
            std::filesystem::remove_all(entry.path(), error);
        }
    }
}

// An interrupted or terminated run removes its folder too, then ends as the signal would.
inline void RemoveAndRaise(int signal) {
    Remove();
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

// Makes the process's folder (once) and gives its path.
inline const std::filesystem::path& Make(const std::string& prefix) {
    if (Current().empty()) {
        const std::filesystem::path base = Base();
        SweepStale(base, prefix);
        Current() = base / (prefix + "." + std::to_string(::getpid()));
        std::error_code error;
        std::filesystem::remove_all(Current(), error);
        std::filesystem::create_directories(Current(), error);
        std::atexit(Remove);
        std::signal(SIGINT, RemoveAndRaise);
        std::signal(SIGTERM, RemoveAndRaise);
    }
    return Current();
}

}  // namespace fuzz_folder
