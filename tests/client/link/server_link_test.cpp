// The link: the bounded connection wait, dropped sends and the cutting of arrivals.
#include "client/link/server_link.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <cstdint>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "client/support/scripted_server.h"
#include "common/ticks.h"

namespace {

const std::string Sep(1, FieldSeparator);
const std::string End(1, PacketTerminator);

// A port that nothing listens on: the system hands out a free one, which is closed at once.
quint16 RefusingPort() {
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

// Makes a listener with room for one waiting connection answer no further connect: it stops
// accepting and another client takes that room.
bool FillTheQueue(ScriptedServer& server, QTcpSocket& filler) {
    server.Listener().pauseAccepting();
    filler.connectToHost(QHostAddress::LocalHost, server.Port());
    return QTest::qWaitFor([&] { return filler.state() == QAbstractSocket::ConnectedState; });
}

struct ServerLinkTest : ::testing::Test {
    std::vector<std::string> handled;
    ServerLink link{[this](const std::string& message) { handled.push_back(message); }};

    void TearDown() override { SetTickSource({}); }
};

TEST_F(ServerLinkTest, ConnectsWithinTheWaitAndReusesAnOpenLink) {
    ScriptedServer server;
    link.Prepare("127.0.0.1", server.Port());
    QElapsedTimer clock;
    clock.start();
    ASSERT_TRUE(link.Open());
    EXPECT_LT(clock.elapsed(), 1000);
    ASSERT_TRUE(server.WaitForPeer());

    clock.restart();
    EXPECT_TRUE(link.Open());
    EXPECT_LT(clock.elapsed(), 50);
    QTest::qWait(50);
    EXPECT_EQ(server.PeersTaken(), 1);
    EXPECT_EQ(server.Peer()->state(), QAbstractSocket::ConnectedState);
    EXPECT_TRUE(link.Established());
}

TEST_F(ServerLinkTest, ConnectedLinkSendsWithoutWaitingForAnAcknowledgement) {
    ScriptedServer server;
    link.Prepare("127.0.0.1", server.Port());
    ASSERT_TRUE(link.Open());
    auto* socket = link.findChild<QTcpSocket*>("Socket");
    ASSERT_NE(socket, nullptr);
    EXPECT_EQ(socket->socketOption(QAbstractSocket::LowDelayOption).toInt(), 1);
}

// The wait gives up only once more than 3000 ms have passed, and the window's events (here a
// timer) keep running meanwhile.
void ExpectGivesUpAfterTheWait(ServerLink& link) {
    int ticks = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] { ++ticks; });
    ticker.start(50);
    QElapsedTimer clock;
    clock.start();
    EXPECT_FALSE(link.Open());
    const qint64 waited = clock.elapsed();
    EXPECT_GE(waited, ConnectWaitMs);
    EXPECT_LT(waited, ConnectWaitMs + 500);
    EXPECT_GE(ticks, 40);
    EXPECT_FALSE(link.Established());
}

TEST_F(ServerLinkTest, RefusedConnectionCostsTheWholeWait) {
    link.Prepare("127.0.0.1", RefusingPort());
    ExpectGivesUpAfterTheWait(link);
}

TEST_F(ServerLinkTest, ServerThatNeverAnswersCostsTheWholeWait) {
    ScriptedServer server(0);
    QTcpSocket filler;
    ASSERT_TRUE(FillTheQueue(server, filler));
    link.Prepare("127.0.0.1", server.Port());
    ExpectGivesUpAfterTheWait(link);
}

TEST_F(ServerLinkTest, WaitMeasuresAcrossTheWrapOfTheTickCount) {
    // A clock ten times as fast as real time that passes the top of the 32-bit range at once.
    QElapsedTimer real;
    real.start();
    SetTickSource([&real] {
        const auto start = static_cast<std::uint32_t>(std::numeric_limits<std::int32_t>::max() - 5);
        return static_cast<std::int32_t>(start + static_cast<std::uint32_t>(real.elapsed() * 10));
    });
    link.Prepare("127.0.0.1", RefusingPort());
    QElapsedTimer clock;
    clock.start();
    EXPECT_FALSE(link.Open());
    EXPECT_GE(clock.elapsed(), ConnectWaitMs / 10);
    EXPECT_LT(clock.elapsed(), ConnectWaitMs / 10 + 300);
}

TEST_F(ServerLinkTest, RequestSentWhileTheLinkIsDownIsDropped) {
    ScriptedServer server(0);
    QTcpSocket filler;
    ASSERT_TRUE(FillTheQueue(server, filler));
    link.Prepare("127.0.0.1", server.Port());
    link.Send("before" + Sep + End);

    // While the link waits for its connection it is down too; the listener then makes room, and
    // the connection stands after a retry within the wait.
    QTimer::singleShot(100, [&] { link.Send("connecting" + Sep + End); });
    QTimer::singleShot(300, [&] { server.Listener().resumeAccepting(); });
    ASSERT_TRUE(link.Open());
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.PeersTaken() == 2; }));

    link.Send("kept" + Sep + End);
    ASSERT_TRUE(server.WaitForBytes(6));
    QTest::qWait(50);
    EXPECT_EQ(server.Received(), "kept" + Sep + End);

    // Once the server has closed the connection, sends are dropped again.
    server.Peer()->abort();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !link.Established(); }));
    link.Send("late" + Sep + End);
    EXPECT_FALSE(link.Established());
}

TEST_F(ServerLinkTest, CloseSendsWhatWasQueuedThenEndsTheConnection) {
    ScriptedServer server;
    link.Prepare("127.0.0.1", server.Port());
    ASSERT_TRUE(link.Open());
    ASSERT_TRUE(server.WaitForPeer());
    link.Send("bye" + Sep + End);
    link.Close();
    EXPECT_FALSE(link.Established());
    ASSERT_TRUE(server.WaitForBytes(5));
    EXPECT_EQ(server.Received(), "bye" + Sep + End);
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return server.Peer()->state() != QAbstractSocket::ConnectedState; }));
}

TEST_F(ServerLinkTest, MessagesSplitAtAnyByteArriveOnceAndInOrder) {
    const std::string first = "LOGINOK" + Sep + "5" + Sep;
    const std::string second = "PLAYERHP" + Sep + "10" + Sep + "7" + Sep;
    const std::string third = "INGAME" + Sep;
    // Two end characters in a row hold an empty message, which is not handed on.
    const std::string stream = first + End + End + second + End + third + End;
    const std::vector<std::string> all{first, second, third};

    ScriptedServer server;
    link.Prepare("127.0.0.1", server.Port());
    ASSERT_TRUE(link.Open());
    ASSERT_TRUE(server.WaitForPeer());
    for (std::size_t cut = 0; cut <= stream.size(); ++cut) {
        handled.clear();
        const std::string head = stream.substr(0, cut);
        std::vector<std::string> completeInHead;
        for (std::size_t end = 0, start = 0;
             (end = head.find(PacketTerminator, start)) != std::string::npos; start = end + 1) {
            if (end > start) {
                completeInHead.push_back(head.substr(start, end - start));
            }
        }
        server.Write(head);
        QTest::qWait(5);
        ASSERT_TRUE(QTest::qWaitFor([&] { return handled.size() >= completeInHead.size(); }));
        EXPECT_EQ(handled, completeInHead) << "cut at " << cut;

        server.Write(stream.substr(cut));
        ASSERT_TRUE(QTest::qWaitFor([&] { return handled.size() >= all.size(); }));
        QTest::qWait(5);
        EXPECT_EQ(handled, all) << "cut at " << cut;
    }
}

TEST_F(ServerLinkTest, HandlerWaitingInAModalLoopDoesNotHoldUpLaterMessages) {
    ScriptedServer server;
    std::vector<std::string> events;
    ServerLink modalLink([&](const std::string& message) {
        events.push_back(message);
        if (message == "first" + Sep) {
            // Stands for a message box. The message behind this one in the same arrival must be
            // handled while the box is open; the server sends a third only then, which must be
            // read and handled before the box closes too.
            QEventLoop box;
            QTimer poll;
            bool thirdSent = false;
            QObject::connect(&poll, &QTimer::timeout, [&] {
                if (events.size() == 2 && !thirdSent) {
                    server.Write("third" + Sep + End);
                    thirdSent = true;
                }
                if (events.size() >= 3) {
                    box.quit();
                }
            });
            QTimer::singleShot(2000, &box, &QEventLoop::quit);
            poll.start(5);
            box.exec();
            events.push_back("box closed");
        }
    });
    modalLink.Prepare("127.0.0.1", server.Port());
    ASSERT_TRUE(modalLink.Open());
    ASSERT_TRUE(server.WaitForPeer());

    server.Write("first" + Sep + End + "second" + Sep + End);
    ASSERT_TRUE(QTest::qWaitFor([&] { return events.size() >= 4; }));
    EXPECT_EQ(events, (std::vector<std::string>{"first" + Sep, "second" + Sep, "third" + Sep,
                                                "box closed"}));
}

TEST_F(ServerLinkTest, NewConnectionStartsWithAnEmptyBuffer) {
    ScriptedServer server;
    link.Prepare("127.0.0.1", server.Port());
    ASSERT_TRUE(link.Open());
    ASSERT_TRUE(server.WaitForPeer());
    server.Write("PLAYER");  // the connection ends inside a message
    QTest::qWait(20);
    server.Peer()->abort();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !link.Established(); }));

    ASSERT_TRUE(link.Open());
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.PeersTaken() == 2; }));
    server.Write("INGAME" + Sep + End);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !handled.empty(); }));
    EXPECT_EQ(handled, std::vector<std::string>{"INGAME" + Sep});
}

}  // namespace
