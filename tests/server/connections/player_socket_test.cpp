// Player sockets over socket pairs, watched by one poller in a set of its own or in the epoll
// loop's own set: arrivals come a bounded piece at a time and in order, and a peer that keeps its
// socket full holds neither the other sockets nor the timers away.
#include "server/connections/player_socket.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>

#include "server/support/qt_application.h"
#include "server/support/run_loop.h"

namespace {

// Bytes whose order shows.
std::string Pattern(std::size_t size) {
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i) {
        bytes[i] = static_cast<char>('a' + (i / 251 + i) % 26);
    }
    return bytes;
}

// The parameter: the poller is in the epoll loop's own set (the loop is turned by hand beside the
// test's own), or in one of its own.
class PlayerSocketTest : public ::testing::TestWithParam<bool> {
  protected:
    // A player socket on one end of a fresh pair, with every arrival kept; the other end is the
    // peer's.
    struct Connection {
        std::unique_ptr<PlayerSocket> socket;
        int peer = -1;
        std::vector<std::size_t> arrivalSizes;
        std::string received;
    };

    ~PlayerSocketTest() override {
        for (auto& connection : connections_) {
            connection->socket.reset();
            ::close(connection->peer);
        }
    }

    Connection& Open() {
        int ends[2];
        EXPECT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends), 0);
        ::fcntl(ends[0], F_SETFL, ::fcntl(ends[0], F_GETFL) | O_NONBLOCK);
        auto connection = std::make_unique<Connection>();
        connection->socket = std::make_unique<PlayerSocket>(ends[0], poller_, nullptr);
        connection->peer = ends[1];
        Connection* held = connection.get();
        connection->socket->onArrival = [held](std::string_view arrived) {
            held->arrivalSizes.push_back(arrived.size());
            held->received.append(arrived);
        };
        connection->socket->onGone = [] {};
        connections_.push_back(std::move(connection));
        return *held;
    }

    // Runs the event loops until the condition holds; false when it does not within timeoutMs.
    bool RunUntil(const std::function<bool()>& condition, int timeoutMs = 5000) {
        return RunLoopUntil(
            [&] {
                if (poller_.InLoopsOwnSet()) {
                    loop_.processEvents(QEventLoop::AllEvents);
                }
                return condition();
            },
            timeoutMs);
    }
    void RunFor(int ms) {
        RunUntil([] { return false; }, ms);
    }

    ApplicationFirst application_;  // the poller's notifier needs the loop
    EpollEventDispatcher loop_;
    SocketPoller poller_{GetParam() ? &loop_ : nullptr};
    std::vector<std::unique_ptr<Connection>> connections_;
};

TEST_P(PlayerSocketTest, ArrivalsComeABoundedPieceAtATimeInOrder) {
    Connection& connection = Open();
    const std::string sent = Pattern(1024 * 1024);
    // More than one read takes is waiting before the loop first looks.
    std::thread writer([&] {
        std::size_t offset = 0;
        while (offset < sent.size()) {
            const ssize_t put =
                ::send(connection.peer, sent.data() + offset, sent.size() - offset, MSG_NOSIGNAL);
            if (put <= 0) {
                return;
            }
            offset += static_cast<std::size_t>(put);
        }
    });
    ASSERT_TRUE(RunUntil([&] { return connection.received.size() >= sent.size(); }));
    writer.join();
    EXPECT_TRUE(connection.received == sent) << "bytes out of order";
    EXPECT_GT(connection.arrivalSizes.size(), sent.size() / MaxArrivalBytes - 1);
    for (const std::size_t size : connection.arrivalSizes) {
        ASSERT_LE(size, MaxArrivalBytes);
    }
}

TEST_P(PlayerSocketTest, PeerThatKeepsItsSocketFullHoldsNeitherOthersNorTimersAway) {
    Connection& flooded = Open();
    Connection& quiet = Open();
    std::atomic<bool> flooding = true;
    std::atomic<bool> gaveUp = false;  // the flooder's own time ran out
    std::thread flooder([&] {
        const std::string chunk(65536, 'x');
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (flooding && std::chrono::steady_clock::now() < until) {
            if (::send(flooded.peer, chunk.data(), chunk.size(), MSG_NOSIGNAL | MSG_DONTWAIT) < 0) {
                std::this_thread::yield();
            }
        }
        gaveUp = flooding.load();
    });
    ASSERT_TRUE(RunUntil([&] { return flooded.received.size() > 4 * MaxArrivalBytes; }));
    bool ticked = false;
    QTimer::singleShot(20, [&] { ticked = true; });
    ASSERT_EQ(::send(quiet.peer, "hello", 5, MSG_NOSIGNAL), 5);
    const bool served = RunUntil([&] { return ticked && quiet.received == "hello"; });
    const bool servedDuringTheFlood = !gaveUp;
    flooding = false;
    flooder.join();
    EXPECT_TRUE(served);
    EXPECT_TRUE(servedDuringTheFlood);
    EXPECT_EQ(quiet.arrivalSizes.size(), 1u);
}

TEST_P(PlayerSocketTest, PeerThatEndsIsToldOnceAndItsLastBytesArriveFirst) {
    Connection& connection = Open();
    int gone = 0;
    connection.socket->onGone = [&] { ++gone; };
    ASSERT_EQ(::send(connection.peer, "last", 4, MSG_NOSIGNAL), 4);
    ::shutdown(connection.peer, SHUT_WR);
    ASSERT_TRUE(RunUntil([&] { return gone > 0; }));
    EXPECT_EQ(connection.received, "last");
    EXPECT_FALSE(connection.socket->IsOpen());
    RunFor(50);
    EXPECT_EQ(gone, 1);
}

TEST(SocketPoller, OnlyOnePollerHoldsTheLoopsSetAtATime) {
    EnsureApplication();
    EpollEventDispatcher loop;
    {
        SocketPoller first(&loop);
        SocketPoller second(&loop);
        EXPECT_TRUE(first.InLoopsOwnSet());
        EXPECT_FALSE(second.InLoopsOwnSet()) << "the second has a set of its own";
    }
    SocketPoller later(&loop);
    EXPECT_TRUE(later.InLoopsOwnSet()) << "a poller that goes lets the set go";
}

INSTANTIATE_TEST_SUITE_P(Sets, PlayerSocketTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "InTheLoopsOwnSet" : "InASetOfItsOwn";
                         });

}  // namespace
