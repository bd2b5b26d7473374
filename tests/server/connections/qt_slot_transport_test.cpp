// The real sockets on a free port: accepting into slots, the full house, a peer that goes, a
// client that stops reading, old sockets that must not reach a slot's next connection, and the
// send path: one write per slot and turn, order kept behind a backlog, closing after the last
// message.
#include "server/connections/qt_slot_transport.h"

#include <fcntl.h>
#include <poll.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "e2e/wire_client.h"
#include "server/connections/player_connections.h"
#include "server/connections/send_primitives.h"
#include "server/connections/slot_tests.h"
#include "server/support/qt_application.h"
#include "server/support/run_loop.h"
#include "server/support/slot_world.h"
#include "server/world/slot_accessors.h"
#include "tcp_segments.h"

namespace {

// Bytes whose order shows: no two neighbouring pieces of 251 bytes are alike.
std::string Pattern(std::size_t size, int seed) {
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i) {
        bytes[i] = static_cast<char>('a' + (i / 251 + static_cast<std::size_t>(seed)) % 26);
    }
    return bytes;
}

// Reads the connection to its end: 0 for an orderly end, or the error that ended it (-1 when it
// did not end within timeoutMs).
int ReadToEnd(int descriptor, int timeoutMs) {
    char chunk[65536];
    for (;;) {
        pollfd watch{descriptor, POLLIN, 0};
        if (::poll(&watch, 1, timeoutMs) <= 0) {
            return -1;
        }
        const ssize_t got = ::recv(descriptor, chunk, sizeof chunk, 0);
        if (got <= 0) {
            return got == 0 ? 0 : errno;
        }
    }
}

// A peer on a thread of its own that sends the bytes over and over as fast as the kernel takes
// them and keeps what comes back, until the server ends the connection or 10 s pass.
class Flooder {
  public:
    Flooder(quint16 port, std::string bytes) : bytes_(std::move(bytes)) {
        EXPECT_TRUE(client_.Connect(port));
        const int descriptor = client_.Descriptor();
        ::fcntl(descriptor, F_SETFL, ::fcntl(descriptor, F_GETFL) | O_NONBLOCK);
        thread_ = std::thread([this] { Run(); });
    }
    ~Flooder() {
        stop_ = true;
        thread_.join();
    }
    // The server ended the connection while it was flooding.
    bool EndedByServer() const { return endedByServer_; }
    std::string Received() {
        const std::lock_guard<std::mutex> held(lock_);
        return received_;
    }

  private:
    void Run() {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        std::size_t offset = 0;
        char chunk[65536];
        while (!stop_ && std::chrono::steady_clock::now() < until) {
            pollfd watch{client_.Descriptor(), POLLIN | POLLOUT, 0};
            if (::poll(&watch, 1, 10) <= 0) {
                continue;
            }
            const ssize_t got = ::recv(client_.Descriptor(), chunk, sizeof chunk, MSG_DONTWAIT);
            if (got > 0) {
                const std::lock_guard<std::mutex> held(lock_);
                received_.append(chunk, static_cast<std::size_t>(got));
            }
            const ssize_t put = ::send(client_.Descriptor(), bytes_.data() + offset,
                                       bytes_.size() - offset, MSG_DONTWAIT | MSG_NOSIGNAL);
            if (put > 0) {
                offset = (offset + static_cast<std::size_t>(put)) % bytes_.size();
            }
            if (got == 0 || (got < 0 && errno != EAGAIN) || (put < 0 && errno != EAGAIN)) {
                endedByServer_ = true;
                return;
            }
        }
    }

    WireClient client_;
    std::string bytes_;
    std::thread thread_;
    std::atomic<bool> stop_ = false;
    std::atomic<bool> endedByServer_ = false;
    std::mutex lock_;
    std::string received_;
};

const std::string LostConnectionAlert =
    MessageWriter("ALERTMSG").Text("You have lost your connection with Velmar Engine.").Finish();

class QtSlotTransportTest : public SlotWorldBase {
  protected:
    QtSlotTransportTest() {
        EnsureApplication();
        transport_ = std::make_unique<QtSlotTransport>();
        QString error;
        EXPECT_TRUE(transport_->Listen(0, error)) << error.toStdString();
        port_ = transport_->ListeningPort();
    }

    // Runs the event loop until the condition holds; false when it does not within timeoutMs.
    bool RunUntil(const std::function<bool()>& condition, int timeoutMs = 3000) {
        return RunLoopUntil(condition, timeoutMs);
    }
    void RunFor(int ms) {
        RunUntil([] { return false; }, ms);
    }

    // Runs the loop while the client reads, until it holds count bytes or the peer closes.
    void ReadWhileServing(WireClient& client, std::size_t count, int timeoutMs = 5000) {
        RunUntil(
            [&] { return client.WaitForBytes(count, 1).size() >= count || client.PeerClosed(); },
            timeoutMs);
    }

    // Sends the slot more than the kernel takes (its send buffer holds a few MiB) in two turns,
    // so that the rest waits for the socket to drain; returns what was sent.
    std::string SendBacklog(int slot) {
        std::string sent;
        for (int seed = 0; seed < 2; ++seed) {
            const std::string backlog = Pattern(3 * 1024 * 1024, seed);
            SendToSlot(slot, backlog);
            sent += backlog;
            RunFor(50);
        }
        return sent;
    }

    WireClient Connect() {
        WireClient client;
        EXPECT_TRUE(client.Connect(port_));
        return client;
    }

    int LogCount(const std::string& line) const {
        return static_cast<int>(std::count(log_.begin(), log_.end(), line));
    }

    std::unique_ptr<QtSlotTransport> transport_;
    quint16 port_ = 0;
};

const std::string Received = "Received connection from 127.0.0.1.";

const std::string Terminated = "Connection from 127.0.0.1 has been terminated.";

TEST(DottedAddressText, GivesIPv4AddressesWithoutTheMappedPrefix) {
    struct Case {
        const char* address;
        const char* text;
    };
    for (const Case& c : {Case{"::ffff:192.168.1.40", "192.168.1.40"}, Case{"10.0.0.7", "10.0.0.7"},
                          Case{"::1", "::1"}}) {
        EXPECT_EQ(DottedAddressText(QHostAddress(QString(c.address))), c.text);
    }
}

TEST_F(QtSlotTransportTest, ArrivalsOfAnAcceptedConnectionReachItsSlotUntilThePeerGoes) {
    WireClient client = Connect();
    ASSERT_TRUE(RunUntil([] { return IsSlotConnected(1); }));
    EXPECT_EQ(GetSlotIP(1), "127.0.0.1");
    EXPECT_EQ(log_, std::vector<std::string>{Received});
    client.Send("half a mess");
    ASSERT_TRUE(RunUntil([] { return Accounts[1].RecvBuffer.Pending() == "half a mess"; }));

    client.Close();
    ASSERT_TRUE(RunUntil([&] { return LogCount(Terminated) == 1; }));
    EXPECT_FALSE(IsSlotConnected(1));
    EXPECT_TRUE(Accounts[1].RecvBuffer.Empty());
    RunFor(50);
    EXPECT_EQ(log_.size(), 2u) << "dropped once";
}

TEST_F(QtSlotTransportTest, FullHouseLeavesTheNextRequestWaitingForTheLowestFreeSlot) {
    std::vector<WireClient> clients;
    for (int i = 1; i <= SlotCount; ++i) {
        clients.push_back(Connect());  // one at a time: the listen backlog is shorter than 70
        ASSERT_TRUE(RunUntil([&] { return LogCount(Received) == i; }));
    }
    WireClient extra = Connect();
    extra.Send("waiting");
    RunFor(200);
    EXPECT_EQ(LogCount(Received), SlotCount);
    EXPECT_EQ(log_.size(), static_cast<std::size_t>(SlotCount));

    DropSlot(5);
    DropSlot(9);
    ASSERT_TRUE(RunUntil([&] { return LogCount(Received) == SlotCount + 1; }));
    EXPECT_TRUE(IsSlotConnected(5));
    EXPECT_FALSE(IsSlotConnected(9));
    EXPECT_EQ(Accounts[5].RecvBuffer.Pending(), "waiting");  // sent while it waited
    EXPECT_TRUE(clients[4].WaitForClose(3000));
    EXPECT_TRUE(clients[5].StaysOpenFor(0));
}

TEST_F(QtSlotTransportTest, ClientThatStopsReadingIsDroppedOnceItsBacklogPassesTheLimit) {
    WireClient client = Connect();  // never reads
    ASSERT_TRUE(RunUntil([] { return IsSlotConnected(1); }));
    const std::string chunk(MaxUnsentBytes / 2, 'x');
    SendToSlot(1, chunk);
    SendToSlot(1, chunk);
    EXPECT_TRUE(IsSlotConnected(1)) << "exactly the limit is still allowed";
    SendToSlot(1, "x");
    EXPECT_FALSE(IsSlotConnected(1)) << "reads as closed before it is dropped";
    ASSERT_TRUE(RunUntil([&] { return LogCount(Terminated) == 1; }));
    EXPECT_TRUE(Accounts[1].RecvBuffer.Empty());
    // Reset, so that the kernel does not go on holding what a peer that does not read never took.
    EXPECT_EQ(ReadToEnd(client.Descriptor(), 3000), ECONNRESET);
}

TEST_F(QtSlotTransportTest, FlooderIsBootedWithItsAlertWhileTheOtherSlotsAreServed) {
    WireClient player = Connect();
    ASSERT_TRUE(RunUntil([] { return IsSlotConnected(1); }));
    // One message without an end, sent faster than flood control allows.
    Flooder flooder(port_, std::string(65536, 'x'));
    // Its slot may be taken and booted within one turn of the loop, so only the boot is awaited.
    std::size_t held = 0;
    ASSERT_TRUE(RunUntil([&] {
        held = std::max(held, Accounts[2].RecvBuffer.Pending().size());
        return LogCount(Terminated) == 1;
    }));
    EXPECT_LE(held, MaxMessageLength + MaxArrivalBytes);
    player.Send("still here");
    ASSERT_TRUE(RunUntil([] { return Accounts[1].RecvBuffer.Pending() == "still here"; }));
    ASSERT_TRUE(RunUntil([&] { return flooder.EndedByServer(); }));
    EXPECT_EQ(flooder.Received(), LostConnectionAlert);
    EXPECT_TRUE(IsSlotConnected(1));
}

TEST_F(QtSlotTransportTest, EndlessMessageOfAnAdministratorIsDroppedAndTheNextOneCut) {
    WireClient admin = Connect();
    ASSERT_TRUE(RunUntil([] { return IsSlotConnected(1); }));
    // Administrators are never tested for flooding; the receive buffer is their bound.
    Accounts[1].Login = "boss";
    Accounts[1].CharNum = 1;
    Accounts[1].Chars[1].Access = AccessHeadAdmin;
    std::thread sender(
        [&] { admin.Send(std::string(4 * 1024 * 1024, 'x') + PacketTerminator + "next"); });
    std::size_t held = 0;
    const bool cut = RunUntil([&] {
        held = std::max(held, Accounts[1].RecvBuffer.Pending().size());
        return Accounts[1].RecvBuffer.Pending() == "next";
    });
    sender.join();
    EXPECT_TRUE(cut);
    EXPECT_LE(held, MaxMessageLength + MaxArrivalBytes);
    EXPECT_TRUE(IsSlotConnected(1));
}

TEST_F(QtSlotTransportTest, OldSocketsEventsNeverReachTheSlotsNextConnection) {
    WireClient first = Connect();  // never reads
    ASSERT_TRUE(RunUntil([] { return IsSlotConnected(1); }));
    first.Send("old data");
    // More than the peer takes in at once: the old socket is still closing after its drop, and
    // its end comes while the slot serves the next connection.
    SendToSlot(1, std::string(MaxUnsentBytes - 1, 'x'));
    DropSlot(1);
    WireClient second = Connect();
    ASSERT_TRUE(RunUntil([&] { return LogCount(Received) == 2; }));
    ASSERT_TRUE(IsSlotConnected(1));
    second.Send("new");
    first.Send("more old data");
    first.Close();
    ASSERT_TRUE(RunUntil([] { return Accounts[1].RecvBuffer.Pending() == "new"; }));
    RunFor(100);
    EXPECT_TRUE(IsSlotConnected(1));
    EXPECT_EQ(Accounts[1].RecvBuffer.Pending(), "new");
    EXPECT_EQ(std::count_if(
                  log_.begin(), log_.end(),
                  [](const std::string& line) { return line.ends_with("has been terminated."); }),
              1);
}

TEST_F(QtSlotTransportTest, ClosingHandsOverTheLastMessageBeforeTheConnectionEnds) {
    WireClient client = Connect();
    ASSERT_TRUE(RunUntil([] { return IsSlotConnected(1); }));
    SendAlertAndDrop(1, "Bye.");
    EXPECT_FALSE(IsSlotConnected(1));
    RunFor(50);
    EXPECT_TRUE(client.WaitForClose(3000));
    EXPECT_EQ(client.Received(), MessageWriter("ALERTMSG").Text("Bye.").Finish());
}

TEST_F(QtSlotTransportTest, WhatATurnSendsToASlotLeavesInOrderInOneWriteWhenTheTurnEnds) {
    WireClient client = Connect();
    ASSERT_TRUE(RunUntil([] { return IsSlotConnected(1); }));
    const unsigned segmentsBefore = DataSegmentsIn(client.Descriptor());
    std::string expected;
    for (int i = 0; i < 20; ++i) {
        const std::string message = MessageWriter("PLAYERDIR").Number(i).Number(i % 4).Finish();
        SendToSlot(1, message);
        expected += message;
    }
    EXPECT_TRUE(client.WaitForBytes(1, 50).empty()) << "nothing leaves before the turn ends";
    QCoreApplication::processEvents();
    EXPECT_EQ(client.WaitForBytes(expected.size(), 3000), expected);
    EXPECT_EQ(DataSegmentsIn(client.Descriptor()) - segmentsBefore, 1u);
}

TEST_F(QtSlotTransportTest, LaterMessagesWaitBehindWhatTheKernelDidNotTake) {
    WireClient client = Connect();  // reads only once everything is sent
    ASSERT_TRUE(RunUntil([] { return IsSlotConnected(1); }));
    std::string expected = SendBacklog(1);
    for (int i = 0; i < 3; ++i) {
        const std::string message =
            MessageWriter("PLAYERMSG").Text("after " + std::to_string(i)).Number(i).Finish();
        SendToSlot(1, message);
        expected += message;
        RunFor(10);
    }
    ReadWhileServing(client, expected.size());
    ASSERT_EQ(client.Received().size(), expected.size());
    EXPECT_TRUE(client.Received() == expected) << "bytes out of order";
    EXPECT_TRUE(IsSlotConnected(1));
}

TEST_F(QtSlotTransportTest, BacklogBuiltOverManyTurnsStillCountsTowardTheLimit) {
    WireClient client = Connect();  // never reads
    ASSERT_TRUE(RunUntil([] { return IsSlotConnected(1); }));
    const std::string chunk = Pattern(64 * 1024, 1);
    std::size_t sent = 0;
    while (IsSlotConnected(1) && sent < 16 * static_cast<std::size_t>(MaxUnsentBytes)) {
        SendToSlot(1, chunk);
        sent += chunk.size();
        QCoreApplication::processEvents();
    }
    EXPECT_FALSE(IsSlotConnected(1));
    EXPECT_GT(sent, static_cast<std::size_t>(MaxUnsentBytes))
        << "what the kernel took is not counted";
    ASSERT_TRUE(RunUntil([&] { return LogCount(Terminated) == 1; }));
}

TEST_F(QtSlotTransportTest, ClosingBehindABacklogHandsOverAllOfItThenTheAlert) {
    WireClient client = Connect();  // reads only after the close
    ASSERT_TRUE(RunUntil([] { return IsSlotConnected(1); }));
    std::string expected = SendBacklog(1);
    SendAlertAndDrop(1, "Bye.");
    expected += MessageWriter("ALERTMSG").Text("Bye.").Finish();
    EXPECT_FALSE(IsSlotConnected(1));
    ReadWhileServing(client, expected.size() + 1);
    EXPECT_TRUE(client.PeerClosed());
    ASSERT_EQ(client.Received().size(), expected.size());
    EXPECT_TRUE(client.Received() == expected) << "bytes out of order";
}

}  // namespace
