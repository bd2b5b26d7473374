// The Qt side of the server's shell.
#include "server/connections/server_shell.h"

#include <QCoreApplication>
#include <cstdio>
#include <cstdlib>
#include <utility>

QtServerShell::QtServerShell(int port) : port_(port) {}

QtServerShell::~QtServerShell() = default;

void QtServerShell::LoadSockets() {
    if (!transport_) {
        transport_ = std::make_unique<QtSlotTransport>();
    }
}

bool QtServerShell::Listen(std::string& error) {
    LoadSockets();
    QString reason;
    if (!transport_->Listen(static_cast<quint16>(port_), reason)) {
        error = "cannot listen on port " + std::to_string(port_) + ": " + reason.toStdString();
        return false;
    }
    return true;
}

void QtServerShell::UnloadSocketsAndTimers() {
    StopTimers();
    // The sockets go with the transport, without a word to their peers.
    transport_.reset();
}

void QtServerShell::Yield() {
    QCoreApplication::processEvents();
}

void QtServerShell::EndProgram(int exitCode) {
    if (end_) {
        end_(exitCode);
        return;
    }
    std::fflush(nullptr);
    // At once: no handler of the loop may run after shut-down.
    std::exit(exitCode);
}

void QtServerShell::SetProgramEnd(std::function<void(int exitCode)> end) {
    end_ = std::move(end);
}
