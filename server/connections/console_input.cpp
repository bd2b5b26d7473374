// Reading the terminal line by line without blocking the loop.
#include "server/connections/console_input.h"

#include <unistd.h>

#include <cerrno>

#include "server/connections/console_actions.h"

ConsoleInput::ConsoleInput(int fd) : fd_(fd) {
    if (isatty(fd_) != 1) {
        return;
    }
    notifier_ = std::make_unique<QSocketNotifier>(fd_, QSocketNotifier::Read);
    connect(notifier_.get(), &QSocketNotifier::activated, this, &ConsoleInput::ReadTyped);
}

ConsoleInput::~ConsoleInput() = default;

void ConsoleInput::ReadTyped() {
    char buffer[4096];
    const ssize_t count = read(fd_, buffer, sizeof buffer);
    if (count < 0 && (errno == EINTR || errno == EAGAIN)) {
        return;
    }
    if (count <= 0) {
        // The end of the input (or a terminal that went away): the line is off from now on.
        notifier_->setEnabled(false);
        return;
    }
    pending_.append(buffer, static_cast<std::size_t>(count));
    std::size_t end;
    while ((end = pending_.find('\n')) != std::string::npos) {
        std::string line = pending_.substr(0, end);
        pending_.erase(0, end + 1);
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        SendConsoleChat(line);
    }
}
