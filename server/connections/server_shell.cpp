// The Qt side of the server's shell.
#include "server/connections/server_shell.h"

#include <QCoreApplication>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "common/background_work.h"

QtServerShell::QtServerShell(int port) : port_(port) {}

QtServerShell::~QtServerShell() {
    SetGameThreadWake(nullptr);
}

void QtServerShell::LoadSockets() {
    if (!transport_) {
        transport_ = std::make_unique<QtSlotTransport>();
        // The results of the background work come back as queued calls on this loop.
        SetGameThreadWake([context = transport_.get()] {
            QMetaObject::invokeMethod(
                context, [] { ApplyFinishedBackgroundWork(); }, Qt::QueuedConnection);
        });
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
    SetGameThreadWake(nullptr);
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
