// The player sockets over Qt Network: the listening socket on the game port and one socket per
// slot, feeding accepts, arrivals and closes into the connection layer.
#pragma once

#include <QHostAddress>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTcpServer>
#include <QTcpSocket>
#include <array>
#include <string>
#include <string_view>

#include "common/game_constants.h"
#include "server/connections/slot_transport.h"

// A client that leaves this much of our output unread has stopped reading; its slot is dropped.
inline constexpr qint64 MaxUnsentBytes = 4 * 1024 * 1024;
// How long a closing socket may take to hand its last messages to a peer that does not go.
inline constexpr int CloseGraceMs = 1000;

// The address in dotted form; an IPv4 address reached over the dual-stack socket loses its
// "::ffff:" prefix.
std::string DottedAddressText(const QHostAddress& address);

class QtSlotTransport final : public QObject, public SlotTransport {
    Q_OBJECT
  public:
    // Installs itself as the slots' transport for its lifetime.
    QtSlotTransport();
    ~QtSlotTransport() override;

    // Opens the listening socket on every local address; false, with the reason, when the port
    // cannot be bound. Port 0 takes any free port (tests).
    bool Listen(quint16 port, QString& error);
    quint16 ListeningPort() const { return server_.serverPort(); }

    bool IsConnected(int slot) const override;
    std::string RemoteAddress(int slot) const override;
    void Send(int slot, std::string_view bytes) override;
    void Close(int slot) override;

  private:
    struct SlotSocket {
        QPointer<QTcpSocket> socket;
        std::string address;
        bool overflowed = false;  // dropped soon; reads as not connected meanwhile
    };

    void TakeIncomingConnections();
    void Attach(int slot, QTcpSocket* socket);
    // Takes the socket out of its slot and cuts every signal of it from the slot, so that a late
    // event of an old connection never reaches the slot's next one.
    QTcpSocket* Release(int slot);
    bool Holds(int slot, const QTcpSocket* socket) const;
    void ReadArrivals(int slot);
    // Drops the slot when it still holds that socket and the socket no longer reads as connected.
    void DropIfGone(int slot, const QPointer<QTcpSocket>& socket);

    QTcpServer server_;
    std::array<SlotSocket, SlotCount + 1> slots_;  // 1-based; 0 unused
    bool acceptingPaused_ = false;
};
