// The server's own settings, from holdmar.ini beside the program.
#pragma once

#include <string>

inline constexpr char SettingsFile[] = "holdmar.ini";
inline constexpr char DefaultWebAddress[] = "http://localhost/";

// The web address that the version alert names: "WebAddress" of "SETTINGS", or the default when
// the key is missing or blank.
std::string WebAddress();
