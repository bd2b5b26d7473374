// The real sockets on a free port: accepting into slots, the full house, a peer that goes, a
// client that stops reading, and old sockets that must not reach a slot's next connection.
#include "server/connections/qt_slot_transport.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>

#include "e2e/wire_client.h"
#include "server/connections/player_connections.h"
#include "server/connections/send_primitives.h"
#include "server/connections/slot_tests.h"
#include "server/support/qt_application.h"
#include "server/support/slot_world.h"
#include "server/world/slot_accessors.h"

namespace {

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
        const auto deadline =
            std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (!condition()) {
            if (std::chrono::steady_clock::now() > deadline) {
                return false;
            }
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        }
        return true;
    }
    void RunFor(int ms) {
        RunUntil([] { return false; }, ms);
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
    EXPECT_TRUE(client.WaitForClose(3000));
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

}  // namespace
