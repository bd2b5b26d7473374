// The client's settings, read from tavrin.ini beside the program.
#pragma once

#include <filesystem>
#include <string>

inline constexpr char DefaultServerAddress[] = "127.0.0.1";

extern std::string ServerAddress;  // the host the link connects to
extern std::string WebAddress;     // the address the client's messages point players to

// The settings file under the program's folder.
std::filesystem::path ClientSettingsPath();

// Reads section SETTINGS of the file: ServerAddress (the default when missing or blank) and
// WebAddress (empty when missing). A missing file leaves both at their defaults.
void LoadClientSettings(const std::filesystem::path& path);
