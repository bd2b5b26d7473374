// The player sockets: the listening socket on the game port (Qt Network) and one descriptor per
// slot in one epoll set, feeding accepts, arrivals and closes into the connection layer. What a
// turn of the loop sends to a slot leaves in one write when the turn ends.
#pragma once

#include <QHostAddress>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTcpServer>
#include <array>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "common/game_constants.h"
#include "server/connections/player_socket.h"
#include "server/connections/slot_transport.h"
#include "server/connections/socket_poller.h"

// A client that leaves this much of our output unread has stopped reading; its slot is dropped.
inline constexpr qint64 MaxUnsentBytes = 4 * 1024 * 1024;
// How long a closing socket may take to hand its last messages to a peer that does not go.
inline constexpr int CloseGraceMs = 1000;

// The address in dotted form; an IPv4 address reached over the dual-stack socket loses its
// "::ffff:" prefix.
std::string DottedAddressText(const QHostAddress& address);

// The listening socket, handing over the descriptors it accepts as they are.
class DescriptorListener final : public QTcpServer {
  public:
    bool hasPendingConnections() const override { return !accepted_.empty(); }
    // The oldest accepted descriptor, or -1.
    int TakeAccepted();
    ~DescriptorListener() override;

  protected:
    void incomingConnection(qintptr descriptor) override;

  private:
    std::deque<int> accepted_;
};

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

    // Writes what this turn queued, one write per slot; runs when the loop's turn ends.
    void FlushQueued();

  private:
    struct SlotSocket {
        QPointer<PlayerSocket> socket;
        std::string address;
        bool overflowed = false;  // dropped soon; reads as not connected meanwhile
        bool queued = false;      // has bytes for the end of the turn
    };

    void TakeIncomingConnections();
    void Attach(int slot, int descriptor);
    // Takes the socket out of its slot and cuts every callback of it from the slot, so that a
    // late event of an old connection never reaches the slot's next one.
    PlayerSocket* Release(int slot);
    bool Holds(int slot, const PlayerSocket* socket) const;
    // Drops the slot when it still holds that socket and the socket no longer reads as connected.
    void DropIfGone(int slot, const QPointer<PlayerSocket>& socket);

    DescriptorListener server_;
    SocketPoller poller_;                          // every player socket, closing ones too
    std::array<SlotSocket, SlotCount + 1> slots_;  // 1-based; 0 unused
    std::vector<int> queuedSlots_;                 // in the order of their first send this turn
    bool acceptingPaused_ = false;
};
