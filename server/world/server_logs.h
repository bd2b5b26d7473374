// The log files logs/admin.log and logs/player.log, written while the console's "Server Log"
// item is checked.
#pragma once

#include <string_view>

inline constexpr char AdminLog[] = "admin.log";
inline constexpr char PlayerLog[] = "player.log";

// While FileLoggingOn: appends the time of day, ": ", the text and a line end to logs/<fileName>.
// Otherwise, or without the logs folder, nothing is written and no file or folder is made.
void AppendLogLine(std::string_view text, std::string_view fileName);
