// The console's log box and caption as the rest of the server reaches them.
#pragma once

#include <functional>
#include <string_view>

// Appends a line to the console log. Every line also goes to standard output.
void AppendConsoleLine(std::string_view line);
// Rewrites the console caption (the count of players in the world may have changed).
void RefreshServerCaption();

// The console window installs these when it exists; without them only standard output is written.
void SetConsoleLineSink(std::function<void(std::string_view)> sink);
void SetCaptionRefresher(std::function<void()> refresher);
