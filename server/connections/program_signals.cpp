// The self-pipe behind the signals the server answers.
#include "server/connections/program_signals.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

namespace {
// File-wide because a handler receives only the signal number and can reach no object; -1 means no
// pipe is open.
int signalPipe[2] = {-1, -1};

constexpr int WatchedSignals[] = {SIGINT, SIGTERM, SIGUSR1};

void OnSignal(int signalNumber) {
    // The write may change errno under the interrupted code, which may be about to read it.
    const int savedErrno = errno;
    const unsigned char byte = static_cast<unsigned char>(signalNumber);
    // The pipe does not block, so a full one loses the byte instead of hanging the program inside
    // the handler.
    [[maybe_unused]] const ssize_t written = write(signalPipe[1], &byte, 1);
    errno = savedErrno;
}

void SetHandler(void (*handler)(int)) {
    struct sigaction action = {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int signalNumber : WatchedSignals) {
        sigaction(signalNumber, &action, nullptr);
    }
}
}  // namespace

ProgramSignals::ProgramSignals(QObject* parent) : QObject(parent) {
    if (pipe2(signalPipe, O_NONBLOCK | O_CLOEXEC) != 0) {
        return;  // without the pipe the signals keep their default effect: the program ends
    }
    notifier_ = std::make_unique<QSocketNotifier>(signalPipe[0], QSocketNotifier::Read);
    connect(notifier_.get(), &QSocketNotifier::activated, this, &ProgramSignals::Drain);
    // Last, so that a signal arriving from here on finds the pipe open.
    SetHandler(OnSignal);
}

ProgramSignals::~ProgramSignals() {
    if (!notifier_) {
        return;
    }
    // Before the pipe closes, or a late signal would write to a closed descriptor.
    SetHandler(SIG_DFL);
    notifier_.reset();
    close(signalPipe[0]);
    close(signalPipe[1]);
    signalPipe[0] = signalPipe[1] = -1;
}

void ProgramSignals::Drain() {
    unsigned char byte = 0;
    // One wake may cover several signals; the empty pipe makes read return -1, which ends the
    // loop.
    while (read(signalPipe[0], &byte, 1) == 1) {
        emit Received(byte);
    }
}
