// Console log lines: to standard output, and to the console window once it exists.
#include "server/connections/console_log.h"

#include <cstdio>
#include <string>
#include <utility>

namespace {
// Kept as a static inside the function, so it is built on first use and a line can be logged
// before any window has installed a sink. An empty function means there is none.
std::function<void(std::string_view)>& LineSink() {
    static std::function<void(std::string_view)> sink;
    return sink;
}
std::function<void()>& CaptionRefresher() {
    static std::function<void()> refresher;
    return refresher;
}
}  // namespace

void SetConsoleLineSink(std::function<void(std::string_view)> sink) {
    LineSink() = std::move(sink);
}
void SetCaptionRefresher(std::function<void()> refresher) {
    CaptionRefresher() = std::move(refresher);
}

// The copy adds the line break, so text and break go out in one write, and the flush shows the
// line at once even when output is piped. The sink gets the line without a break, as the window
// adds its own.
void AppendConsoleLine(std::string_view line) {
    std::string out(line);
    out.push_back('\n');
    std::fwrite(out.data(), 1, out.size(), stdout);
    std::fflush(stdout);
    if (LineSink()) {
        LineSink()(line);
    }
}

void RefreshServerCaption() {
    if (CaptionRefresher()) {
        CaptionRefresher()();
    }
}
