// The folder that holds the running program; every file the programs keep lies under it.
#pragma once

#include <filesystem>
#include <string_view>

// Set once at start from the executable's location (tests set a temporary folder).
void SetProgramFolder(const std::filesystem::path& folder);
const std::filesystem::path& ProgramFolder();
// A path under the program's folder, written with "/" as in "accounts/charlist.txt".
std::filesystem::path PathInProgramFolder(std::string_view relative);
// The folder of the executable that is running.
std::filesystem::path ExecutableFolder();
