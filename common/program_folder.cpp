// Where the program's files live.
#include "common/program_folder.h"

#include <system_error>

namespace {
// Holds one folder path for the whole process, the working directory at first use until
// SetProgramFolder replaces it; paths already built from it do not follow a later change.
std::filesystem::path& Folder() {
    static std::filesystem::path folder = std::filesystem::current_path();
    return folder;
}
}  // namespace

void SetProgramFolder(const std::filesystem::path& folder) {
    Folder() = folder;
}

const std::filesystem::path& ProgramFolder() {
    return Folder();
}

std::filesystem::path PathInProgramFolder(std::string_view relative) {
    // An absolute argument replaces the folder in this join.
    return Folder() / std::filesystem::path(relative);
}

std::filesystem::path ExecutableFolder() {
    std::error_code error;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) {
        return std::filesystem::current_path();
    }
    return exe.parent_path();
}
