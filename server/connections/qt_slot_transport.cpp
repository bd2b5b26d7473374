// The player sockets: accepting into the 70 slots, reading arrivals, sending and closing.
#include "server/connections/qt_slot_transport.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QAbstractEventDispatcher>

#include "server/connections/player_connections.h"

namespace {
bool ValidSlot(int slot) {
    return slot >= 1 && slot <= SlotCount;
}

// A connection reset or hung up while it waited for a slot.
bool PeerGaveUp(int descriptor) {
    pollfd watch{descriptor, POLLIN, 0};
    return ::poll(&watch, 1, 0) > 0 && (watch.revents & (POLLHUP | POLLERR)) != 0;
}

std::string PeerAddressText(int descriptor) {
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    if (::getpeername(descriptor, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        return {};
    }
    return DottedAddressText(QHostAddress(reinterpret_cast<const sockaddr*>(&address)));
}
}  // namespace

std::string DottedAddressText(const QHostAddress& address) {
    bool isIPv4 = false;
    const quint32 ipv4 = address.toIPv4Address(&isIPv4);
    return (isIPv4 ? QHostAddress(ipv4) : address).toString().toStdString();
}

int DescriptorListener::TakeAccepted() {
    if (accepted_.empty()) {
        return -1;
    }
    const int descriptor = accepted_.front();
    accepted_.pop_front();
    return descriptor;
}

DescriptorListener::~DescriptorListener() {
    for (const int descriptor : accepted_) {
        ::close(descriptor);
    }
}

void DescriptorListener::incomingConnection(qintptr descriptor) {
    accepted_.push_back(static_cast<int>(descriptor));
}

QtSlotTransport::QtSlotTransport() {
    connect(&server_, &QTcpServer::newConnection, this, &QtSlotTransport::TakeIncomingConnections);
    // The end of a turn: before the loop waits, and when it wakes (a turn run without waiting
    // never announces that it would block).
    if (QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance()) {
        connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this,
                &QtSlotTransport::FlushQueued);
        connect(dispatcher, &QAbstractEventDispatcher::awake, this, &QtSlotTransport::FlushQueued);
    }
    InstallSlotTransport(this);
}

QtSlotTransport::~QtSlotTransport() {
    InstallSlotTransport(nullptr);
    // The sockets go with the transport, unflushed; none of their last events may reach a slot.
    for (int slot = 1; slot <= SlotCount; ++slot) {
        Release(slot);
    }
    // Gone before the poller that watches them, closing ones included.
    qDeleteAll(findChildren<PlayerSocket*>(Qt::FindDirectChildrenOnly));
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
    return entry.socket && !entry.overflowed && entry.socket->IsOpen();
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
    PlayerSocket& socket = *entry.socket;
    socket.Queue(bytes);
    if (socket.Unsent() > static_cast<std::size_t>(MaxUnsentBytes)) {
        // Dropping here would run the leave rules inside whatever send loop is going on; the slot
        // reads as closed at once and is dropped from the loop.
        entry.overflowed = true;
        QMetaObject::invokeMethod(
            this, [this, slot, socket = entry.socket] { DropIfGone(slot, socket); },
            Qt::QueuedConnection);
        return;
    }
    if (!entry.queued) {
        entry.queued = true;
        queuedSlots_.push_back(slot);
    }
}

void QtSlotTransport::FlushQueued() {
    // A flush calls nothing back (a failed write is told from the loop), so the list holds still.
    for (const int slot : queuedSlots_) {
        SlotSocket& entry = slots_[static_cast<std::size_t>(slot)];
        if (entry.queued) {
            entry.queued = false;
            entry.socket->Flush();
        }
    }
    queuedSlots_.clear();
}

void QtSlotTransport::Close(int slot) {
    if (!ValidSlot(slot)) {
        return;
    }
    const bool overflowed = slots_[static_cast<std::size_t>(slot)].overflowed;
    if (PlayerSocket* socket = Release(slot)) {
        // Never deleted inside one of its own events: it may be serving one now.
        connect(socket, &PlayerSocket::Finished, socket, &QObject::deleteLater);
        if (overflowed) {
            socket->Abort();
        } else {
            socket->CloseAfterFlush(CloseGraceMs);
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
        const int descriptor = server_.TakeAccepted();
        if (PeerGaveUp(descriptor)) {
            ::close(descriptor);
            continue;
        }
        // What came while the connection waited is read when the loop next looks.
        Attach(slot, descriptor);
        ScreenNewConnection(slot);
    }
    if (acceptingPaused_) {
        acceptingPaused_ = false;
        server_.resumeAccepting();
    }
}

void QtSlotTransport::Attach(int slot, int descriptor) {
    if (PlayerSocket* old = Release(slot)) {
        // A socket that left the connected state without being dropped: let it go.
        connect(old, &PlayerSocket::Finished, old, &QObject::deleteLater);
        old->Abort();
    }
    auto* socket = new PlayerSocket(descriptor, poller_, this);
    SlotSocket& entry = slots_[static_cast<std::size_t>(slot)];
    entry.socket = socket;
    entry.address = PeerAddressText(descriptor);
    socket->onArrival = [this, slot, socket](std::string_view arrived) {
        if (Holds(slot, socket) && IsConnected(slot)) {
            ReceiveSlotData(slot, arrived);
        }
    };
    socket->onGone = [this, slot, socket] { DropIfGone(slot, socket); };
}

PlayerSocket* QtSlotTransport::Release(int slot) {
    SlotSocket& entry = slots_[static_cast<std::size_t>(slot)];
    PlayerSocket* socket = entry.socket.data();
    entry = SlotSocket{};
    return socket;
}

bool QtSlotTransport::Holds(int slot, const PlayerSocket* socket) const {
    return slots_[static_cast<std::size_t>(slot)].socket == socket;
}

void QtSlotTransport::DropIfGone(int slot, const QPointer<PlayerSocket>& socket) {
    if (socket && Holds(slot, socket) && !IsConnected(slot)) {
        DropSlot(slot);
    }
}
