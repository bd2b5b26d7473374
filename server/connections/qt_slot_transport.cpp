// The player sockets: accepting into the 70 slots, reading arrivals, sending and closing.
#include "server/connections/qt_slot_transport.h"

#include <QTimer>

#include "server/connections/player_connections.h"

namespace {
bool ValidSlot(int slot) {
    return slot >= 1 && slot <= SlotCount;
}
}  // namespace

std::string DottedAddressText(const QHostAddress& address) {
    bool isIPv4 = false;
    const quint32 ipv4 = address.toIPv4Address(&isIPv4);
    return (isIPv4 ? QHostAddress(ipv4) : address).toString().toStdString();
}

QtSlotTransport::QtSlotTransport() {
    connect(&server_, &QTcpServer::newConnection, this, &QtSlotTransport::TakeIncomingConnections);
    InstallSlotTransport(this);
}

QtSlotTransport::~QtSlotTransport() {
    InstallSlotTransport(nullptr);
    // The sockets go with the listening socket; none of their last signals may reach a slot.
    for (int slot = 1; slot <= SlotCount; ++slot) {
        Release(slot);
    }
    server_.disconnect(this);
}

bool QtSlotTransport::Listen(quint16 port, QString& error) {
    if (!server_.listen(QHostAddress::Any, port)) {
        error = server_.errorString();
        return false;
    }
    return true;
}

bool QtSlotTransport::IsConnected(int slot) const {
    if (!ValidSlot(slot)) {
        return false;
    }
    const SlotSocket& entry = slots_[static_cast<std::size_t>(slot)];
    return entry.socket && !entry.overflowed &&
           entry.socket->state() == QAbstractSocket::ConnectedState;
}

std::string QtSlotTransport::RemoteAddress(int slot) const {
    if (!ValidSlot(slot) || !slots_[static_cast<std::size_t>(slot)].socket) {
        return {};
    }
    return slots_[static_cast<std::size_t>(slot)].address;
}

void QtSlotTransport::Send(int slot, std::string_view bytes) {
    if (!IsConnected(slot)) {
        return;
    }
    SlotSocket& entry = slots_[static_cast<std::size_t>(slot)];
    entry.socket->write(bytes.data(), static_cast<qint64>(bytes.size()));
    if (entry.socket->bytesToWrite() > MaxUnsentBytes) {
        // Dropping here would run the leave rules inside whatever send loop is going on; the slot
        // reads as closed at once and is dropped from the loop.
        entry.overflowed = true;
        QMetaObject::invokeMethod(
            this, [this, slot, socket = entry.socket] { DropIfGone(slot, socket); },
            Qt::QueuedConnection);
    }
}

void QtSlotTransport::Close(int slot) {
    if (!ValidSlot(slot)) {
        return;
    }
    const bool overflowed = slots_[static_cast<std::size_t>(slot)].overflowed;
    QTcpSocket* socket = Release(slot);
    if (socket != nullptr) {
        if (overflowed || socket->state() == QAbstractSocket::UnconnectedState) {
            socket->abort();
            socket->deleteLater();
        } else {
            connect(socket, &QAbstractSocket::disconnected, socket, &QObject::deleteLater);
            QTimer::singleShot(CloseGraceMs, socket, [socket] {
                socket->abort();
                socket->deleteLater();
            });
            // Hands over what is queued, then closes.
            socket->disconnectFromHost();
        }
    }
    // A connection may be waiting for a free slot.
    QMetaObject::invokeMethod(this, &QtSlotTransport::TakeIncomingConnections,
                              Qt::QueuedConnection);
}

void QtSlotTransport::TakeIncomingConnections() {
    while (server_.hasPendingConnections()) {
        const int slot = TakeSlotForNewConnection();
        if (slot == 0) {
            // Every slot is in use: the request stays unaccepted until a slot frees.
            server_.pauseAccepting();
            acceptingPaused_ = true;
            return;
        }
        QTcpSocket* socket = server_.nextPendingConnection();
        if (socket->state() != QAbstractSocket::ConnectedState) {
            socket->deleteLater();  // the peer gave up while it waited
            continue;
        }
        Attach(slot, socket);
        ScreenNewConnection(slot);
        if (socket->bytesAvailable() > 0) {
            ReadArrivals(slot);  // what came while the connection waited
        }
    }
    if (acceptingPaused_) {
        acceptingPaused_ = false;
        server_.resumeAccepting();
    }
}

void QtSlotTransport::Attach(int slot, QTcpSocket* socket) {
    if (QTcpSocket* old = Release(slot)) {
        // A socket that left the connected state without a close event: let it go.
        old->abort();
        old->deleteLater();
    }
    SlotSocket& entry = slots_[static_cast<std::size_t>(slot)];
    entry.socket = socket;
    entry.address = DottedAddressText(socket->peerAddress());
    entry.overflowed = false;
    connect(socket, &QTcpSocket::readyRead, this, [this, slot, socket] {
        if (Holds(slot, socket)) {
            ReadArrivals(slot);
        }
    });
    connect(socket, &QTcpSocket::disconnected, this, [this, slot, socket] {
        if (Holds(slot, socket)) {
            DropSlot(slot);
        }
    });
    // An error may leave the socket unconnected without a close event; the slot is dropped from
    // the loop once the error has run its course.
    connect(socket, &QTcpSocket::errorOccurred, this, [this, slot, socket] {
        QMetaObject::invokeMethod(
            this, [this, slot, guard = QPointer<QTcpSocket>(socket)] { DropIfGone(slot, guard); },
            Qt::QueuedConnection);
    });
}

QTcpSocket* QtSlotTransport::Release(int slot) {
    SlotSocket& entry = slots_[static_cast<std::size_t>(slot)];
    QTcpSocket* socket = entry.socket.data();
    if (socket != nullptr) {
        socket->disconnect(this);
    }
    entry = SlotSocket{};
    return socket;
}

bool QtSlotTransport::Holds(int slot, const QTcpSocket* socket) const {
    return slots_[static_cast<std::size_t>(slot)].socket == socket;
}

void QtSlotTransport::ReadArrivals(int slot) {
    if (!IsConnected(slot)) {
        return;  // data on a socket that is not connected is not read
    }
    const QByteArray arrived = slots_[static_cast<std::size_t>(slot)].socket->readAll();
    if (!arrived.isEmpty()) {
        ReceiveSlotData(
            slot, std::string_view(arrived.constData(), static_cast<std::size_t>(arrived.size())));
    }
}

void QtSlotTransport::DropIfGone(int slot, const QPointer<QTcpSocket>& socket) {
    if (socket && Holds(slot, socket) && !IsConnected(slot)) {
        DropSlot(slot);
    }
}
