// The client's one connection to the server: a bounded wait for the connection, sending finished
// messages, and cutting what arrives into messages for the dispatcher.
#pragma once

#include <QObject>
#include <QString>
#include <QTcpSocket>
#include <deque>
#include <functional>
#include <string>
#include <string_view>

#include "common/wire.h"

// Longest wait for a connection; a server that is down costs all of it.
inline constexpr int ConnectWaitMs = 3000;

class ServerLink : public QObject {
    Q_OBJECT

  public:
    using MessageHandler = std::function<void(const std::string& message)>;

    // Every complete non-empty message that arrives goes to onMessage, in arrival order, through
    // a queued call: a handler that waits in a modal window does not hold up the reading, and the
    // messages behind it are handled nested in that window's loop.
    explicit ServerLink(MessageHandler onMessage, QObject* parent = nullptr);

    // Sets where the link connects and empties the receive buffer; no connection is made.
    void Prepare(std::string_view host, quint16 port);
    // Returns at once while connected. Otherwise connects afresh and waits until the connection
    // stands or more than ConnectWaitMs have passed, keeping the event loop running meanwhile.
    bool Open();
    bool Established() const;
    // Sends one finished message while connected; drops it silently otherwise.
    void Send(std::string_view text);
    void Close();

  private:
    void SplitIncomingPackets();
    void ScheduleNextMessage();
    void HandleNextMessage();

    MessageHandler onMessage_;
    QTcpSocket socket_;
    ReceiveBuffer recvBuffer_;
    std::deque<std::string> cutMessages_;  // cut, not yet handed on
    bool handOnScheduled_ = false;
    QString host_;
    quint16 port_ = 0;
};

// The program's link, handing its messages to DispatchServerMessage. PrepareServerLink() points
// it at ServerAddress and the game port; the other form names the host and port. Needs the
// application object; before the first PrepareServerLink the link counts as down.
void PrepareServerLink();
void PrepareServerLink(std::string_view host, quint16 port);
bool OpenServerLink();
bool LinkEstablished();
void SendToServer(std::string_view text);
void CloseServerLink();
