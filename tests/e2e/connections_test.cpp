// The real server's connections: the status probe, the full house, flood control, the ban list,
// messages cut across arrivals, and a port that is taken.
#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <vector>

#include "common/wire.h"
#include "e2e/holdmar_process.h"
#include "e2e/wire_client.h"

namespace {

[[maybe_unused]] auto* const qtEnvironment =
    ::testing::AddGlobalTestEnvironment(new QtApplicationEnvironment);

// A gap that lets the server read one arrival before the next comes.
constexpr int ArrivalGapMs = 60;
// Long enough to see that nothing happens.
constexpr int QuietMs = 250;
constexpr int AnswerMs = 5000;

const std::string LostConnectionAlert =
    MessageWriter("ALERTMSG").Text("You have lost your connection with Velmar Engine.").Finish();

std::string Messages(int count) {
    std::string bytes;
    for (int i = 0; i < count; ++i) {
        bytes += MessageWriter("idle").Number(i).Finish();
    }
    return bytes;
}

class ServerTest : public ::testing::Test {
  protected:
    void TearDown() override {
        if (started_) {
            EXPECT_EQ(server_.Stop(), 0) << server_.Errors();
        }
    }
    void Start() {
        started_ = server_.Start();
        ASSERT_TRUE(started_) << server_.Errors();
    }
    WireClient Connect() {
        WireClient client;
        EXPECT_TRUE(client.Connect(GamePort));
        return client;
    }
    // A connection whose first arrival has opened its flood window.
    WireClient ConnectInOpenWindow() {
        WireClient client = Connect();
        client.Send(MessageWriter("idle").Finish());
        Pause(ArrivalGapMs);
        return client;
    }

    HoldmarProcess server_;
    bool started_ = false;
};

TEST_F(ServerTest, ProbeIsAnsweredWithThePlayerCountAndClosed) {
    Start();
    WireClient client = Connect();
    client.Send("top");
    EXPECT_TRUE(client.WaitForClose(AnswerMs));
    EXPECT_EQ(client.Received(), " 0 ");
}

TEST(ServerStop, InterruptEndsTheServerCleanly) {
    HoldmarProcess server;
    ASSERT_TRUE(server.Start()) << server.Errors();
    EXPECT_EQ(server.Stop(SIGINT), 0) << server.Errors();
}

TEST_F(ServerTest, SeventyFirstConnectionWaitsUntilASlotFreesWhileTheSeventyStayServed) {
    Start();
    std::vector<WireClient> clients;
    for (int i = 0; i < SlotCount; ++i) {
        clients.push_back(Connect());
    }
    WireClient extra = Connect();
    extra.Send("top");
    EXPECT_TRUE(extra.StaysOpenFor(QuietMs));
    EXPECT_EQ(extra.Received(), "") << "the 71st connection was served";
    // The seventy are served: the first answers the probe, which frees its slot for the 71st.
    clients.front().Send("top");
    EXPECT_TRUE(clients.front().WaitForClose(AnswerMs));
    EXPECT_EQ(clients.front().Received(), " 0 ");
    EXPECT_TRUE(extra.WaitForClose(AnswerMs));
    EXPECT_EQ(extra.Received(), " 0 ");
    for (std::size_t i = 1; i < clients.size(); ++i) {
        EXPECT_TRUE(clients[i].StaysOpenFor(0)) << "connection " << i + 1 << " was closed";
    }
    clients.back().Send("top");
    EXPECT_TRUE(clients.back().WaitForClose(AnswerMs));
    EXPECT_EQ(clients.back().Received(), " 0 ");
    const std::string log = server_.Output();
    std::size_t received = 0;
    for (std::size_t at = log.find("Received connection from 127.0.0.1."); at != std::string::npos;
         at = log.find("Received connection from 127.0.0.1.", at + 1)) {
        ++received;
    }
    EXPECT_EQ(received, 1 + SlotCount + 1) << "start-up probe, the seventy, the 71st once taken";
}

TEST_F(ServerTest, ThirtyMessagesInTheFloodWindowBootTheConnection) {
    Start();
    WireClient client = ConnectInOpenWindow();
    client.Send(Messages(30));
    EXPECT_TRUE(client.WaitForClose(AnswerMs));
    EXPECT_EQ(client.Received(), LostConnectionAlert);
}

TEST_F(ServerTest, TwentyFiveMessagesInTheFloodWindowAreAllowed) {
    Start();
    WireClient client = ConnectInOpenWindow();
    client.Send(Messages(25));
    EXPECT_TRUE(client.StaysOpenFor(QuietMs));
    EXPECT_EQ(client.Received(), "");
}

// The window counts every message once: 24 whole ones and one that comes a byte at a time make
// 25, still allowed; one more boots. A piece taken for a message would boot early, a message
// lost across arrivals would not boot at all.
TEST_F(ServerTest, MessageArrivingAByteAtATimeCountsOnce) {
    Start();
    WireClient client = ConnectInOpenWindow();
    client.Send(Messages(24));
    for (char byte : MessageWriter("playermove").Number(1).Number(0).Finish()) {
        client.Send(std::string(1, byte));
        Pause(2);
    }
    EXPECT_TRUE(client.StaysOpenFor(QuietMs));
    EXPECT_EQ(client.Received(), "");
    client.Send(Messages(1));
    EXPECT_TRUE(client.WaitForClose(AnswerMs));
    EXPECT_EQ(client.Received(), LostConnectionAlert);
}

TEST_F(ServerTest, BannedAddressGetsTheBanAlertAndIsClosed) {
    server_.WriteFile("data/banlist.txt", "10.1.2.,Server\r\n127.0.0.,Server\r\n");
    Start();
    WireClient client = Connect();
    EXPECT_TRUE(client.WaitForClose(AnswerMs));
    EXPECT_EQ(client.Received(),
              MessageWriter("ALERTMSG")
                  .Text("You have been banned from Velmar Engine, and can no longer play.")
                  .Finish());
    const std::string log = server_.Output();
    EXPECT_EQ(log.find("Received connection"), std::string::npos);
    EXPECT_NE(log.find("Connection from 127.0.0.1 has been terminated."), std::string::npos);
}

// Listens on the game port on every local address, as the server would.
int HoldGamePort() {
    const int holder = socket(AF_INET6, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (holder < 0) {
        return -1;
    }
    const int yes = 1;
    const int no = 0;
    // The previous server's closed connections may still linger on the port.
    setsockopt(holder, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    setsockopt(holder, IPPROTO_IPV6, IPV6_V6ONLY, &no, sizeof no);
    sockaddr_in6 address{};
    address.sin6_family = AF_INET6;
    address.sin6_port = htons(GamePort);
    address.sin6_addr = in6addr_any;
    if (bind(holder, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        listen(holder, 1) != 0) {
        close(holder);
        return -1;
    }
    return holder;
}

TEST(ServerStart, TakenPortEndsTheServerWithAMessage) {
    const int holder = HoldGamePort();
    ASSERT_GE(holder, 0);

    HoldmarProcess server;
    ASSERT_TRUE(server.Launch());
    const int exitCode = server.WaitForExit(AnswerMs);
    close(holder);
    EXPECT_GT(exitCode, 0);
    EXPECT_NE(server.Errors().find("7000"), std::string::npos) << server.Errors();
}

}  // namespace
