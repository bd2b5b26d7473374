// A small server for the client's link tests: listens on a free loopback port, takes one peer at
// a time, records what the peer sends and writes what the test scripts.
#pragma once

#include <QHostAddress>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <string>
#include <string_view>

class ScriptedServer {
  public:
    // backlog -1 keeps the system's default.
    explicit ScriptedServer(int backlog = -1) {
        if (backlog >= 0) {
            server_.setListenBacklogSize(backlog);
        }
        server_.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&server_, &QTcpServer::newConnection, [this] { TakePeer(); });
    }

    quint16 Port() const { return server_.serverPort(); }
    QTcpServer& Listener() { return server_; }
    QTcpSocket* Peer() const { return peer_; }
    int PeersTaken() const { return peersTaken_; }

    bool WaitForPeer(int timeoutMs = 2000) {
        return QTest::qWaitFor([this] { return peer_ != nullptr; }, timeoutMs);
    }
    // Waits until at least count bytes have come from the peer.
    bool WaitForBytes(std::size_t count, int timeoutMs = 2000) {
        return QTest::qWaitFor([&] { return received_.size() >= count; }, timeoutMs);
    }
    const std::string& Received() const { return received_; }
    void ClearReceived() { received_.clear(); }

    void Write(std::string_view bytes) {
        peer_->write(bytes.data(), static_cast<qint64>(bytes.size()));
        peer_->flush();
    }

  private:
    void TakePeer() {
        while (QTcpSocket* socket = server_.nextPendingConnection()) {
            peer_ = socket;
            ++peersTaken_;
            QObject::connect(socket, &QTcpSocket::readyRead, [this, socket] {
                const QByteArray bytes = socket->readAll();
                if (socket == peer_) {
                    received_.append(bytes.constData(), static_cast<std::size_t>(bytes.size()));
                }
            });
        }
    }

    QTcpServer server_;
    QPointer<QTcpSocket> peer_;
    int peersTaken_ = 0;
    std::string received_;
};
