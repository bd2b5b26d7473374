// The connection to the server over one TCP socket.
#include "client/link/server_link.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QPointer>
#include <QTimer>
#include <cstdint>

#include "client/messages/message_dispatch.h"
#include "client/world/client_settings.h"
#include "common/game_constants.h"
#include "common/ticks.h"

namespace {

// How often the connection wait looks at the clock.
constexpr int ConnectPollMs = 10;

// Milliseconds from start to now, unharmed by the wrap of the 32-bit tick count.
std::uint32_t TicksSince(std::int32_t start) {
    return static_cast<std::uint32_t>(TickCount()) - static_cast<std::uint32_t>(start);
}

QPointer<ServerLink>& ProgramLink() {
    static QPointer<ServerLink> link;
    return link;
}

}  // namespace

ServerLink::ServerLink(MessageHandler onMessage, QObject* parent)
    : QObject(parent), onMessage_(std::move(onMessage)) {
    socket_.setParent(this);
    socket_.setObjectName("Socket");
    connect(&socket_, &QTcpSocket::readyRead, this, &ServerLink::SplitIncomingPackets);
    // A request leaves when it is sent: a step or a strike never waits for the server's
    // acknowledgement of the one before.
    connect(&socket_, &QTcpSocket::connected, this,
            [this] { socket_.setSocketOption(QAbstractSocket::LowDelayOption, 1); });
}

void ServerLink::Prepare(std::string_view host, quint16 port) {
    recvBuffer_.Clear();
    host_ = QString::fromLatin1(host.data(), static_cast<qsizetype>(host.size()));
    port_ = port;
}

bool ServerLink::Open() {
    if (Established()) {
        return true;
    }
    const std::int32_t start = TickCount();
    socket_.abort();
    // A connection that ended inside a message must not leave its tail in front of the new data.
    recvBuffer_.Clear();
    socket_.connectToHost(host_, port_);

    QEventLoop wait;
    QTimer poll;
    poll.setInterval(ConnectPollMs);
    connect(&poll, &QTimer::timeout, &wait, [&] {
        if (Established() || TicksSince(start) > static_cast<std::uint32_t>(ConnectWaitMs)) {
            wait.quit();
        }
    });
    connect(&socket_, &QTcpSocket::connected, &wait, &QEventLoop::quit);
    if (!Established()) {
        poll.start();
        wait.exec();
    }
    return Established();
}

bool ServerLink::Established() const {
    return socket_.state() == QAbstractSocket::ConnectedState;
}

void ServerLink::Send(std::string_view text) {
    if (Established()) {
        socket_.write(text.data(), static_cast<qint64>(text.size()));
    }
}

void ServerLink::Close() {
    if (Established()) {
        socket_.disconnectFromHost();  // what was sent still goes out first
    } else {
        socket_.abort();
    }
}

void ServerLink::SplitIncomingPackets() {
    if (!Established()) {
        return;
    }
    const QByteArray arrived = socket_.readAll();
    recvBuffer_.Receive(
        std::string_view(arrived.constData(), static_cast<std::size_t>(arrived.size())),
        [this](std::string message) {
            if (!message.empty()) {
                cutMessages_.push_back(std::move(message));
            }
            return true;
        });
    ScheduleNextMessage();
}

// One message is handed on per queued call, and the call for the next one is posted before the
// handler runs: a handler's own event loop (a message box) then handles the rest nested, even
// under an event dispatcher that does not hand on events posted before the loop started.
void ServerLink::ScheduleNextMessage() {
    if (cutMessages_.empty() || handOnScheduled_) {
        return;
    }
    handOnScheduled_ = true;
    QMetaObject::invokeMethod(this, &ServerLink::HandleNextMessage, Qt::QueuedConnection);
}

void ServerLink::HandleNextMessage() {
    handOnScheduled_ = false;
    if (cutMessages_.empty()) {
        return;
    }
    const std::string message = std::move(cutMessages_.front());
    cutMessages_.pop_front();
    ScheduleNextMessage();
    onMessage_(message);
}

void PrepareServerLink() {
    PrepareServerLink(ServerAddress, static_cast<quint16>(GamePort));
}

void PrepareServerLink(std::string_view host, quint16 port) {
    QPointer<ServerLink>& link = ProgramLink();
    if (!link) {
        link = new ServerLink(DispatchServerMessage, QCoreApplication::instance());
    }
    link->Prepare(host, port);
}

bool OpenServerLink() {
    return ProgramLink() && ProgramLink()->Open();
}

bool LinkEstablished() {
    return ProgramLink() && ProgramLink()->Established();
}

void SendToServer(std::string_view text) {
    if (ProgramLink()) {
        ProgramLink()->Send(text);
    }
}

void CloseServerLink() {
    if (ProgramLink()) {
        ProgramLink()->Close();
    }
}
