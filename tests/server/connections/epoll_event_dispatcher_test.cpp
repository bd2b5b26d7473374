// The epoll event loop: timers, socket notifiers, events posted from other threads, quitting and
// nested loops, each run on a thread of its own that uses the loop.
#include "server/connections/epoll_event_dispatcher.h"

#include <sys/socket.h>
#include <unistd.h>
#include <QEventLoop>
#include <QSocketNotifier>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>

#include "server/support/qt_application.h"

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;

// Runs the dispatcher under a real QThread and drives it from the test's thread. The fixture
// installs it and moves a context object over; OnLoop then queues work to that object, so timers
// and notifiers are created, changed and deleted on the loop's own thread. Results come back
// through atomics, which the test polls with WaitFor before it goes on. A plain sleep is used
// where the point is that nothing happens.
bool WaitFor(const std::function<bool()>& condition, std::chrono::milliseconds limit = 3000ms) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

class EpollEventDispatcherTest : public ::testing::Test {
  protected:
    void SetUp() override {
        QtApplicationForTests::EnsureApplication();
        // A thread accepts a dispatcher only before it is started, and takes ownership of it, so
        // nothing here deletes it.
        thread_.setEventDispatcher(new EpollEventDispatcher);
        // Queued calls run on the thread their target object lives in, and a timer or notifier
        // must share its parent's thread; this move gives both.
        context_.moveToThread(&thread_);
        thread_.start();
    }
    void TearDown() override {
        thread_.quit();
        EXPECT_TRUE(thread_.wait(3000)) << "the loop did not end on quit";
    }

    // Runs the work on the loop's thread, as an event posted from this one.
    void OnLoop(std::function<void()> work) {
        // Returns before the work has run. Work that captures a test's locals by reference needs
        // the test to wait for its effect before they go out of scope.
        QMetaObject::invokeMethod(&context_, std::move(work), Qt::QueuedConnection);
    }

    QThread thread_;
    QObject context_;
};

TEST_F(EpollEventDispatcherTest, TimersFireAtTheirIntervalsUntilStopped) {
    std::atomic<int> ticks{0};
    std::atomic<int> once{0};
    // Minus one means the stopping work has not run yet; zero would be a possible tick count.
    std::atomic<int> stoppedTicks{-1};
    QTimer* repeating = nullptr;
    OnLoop([&] {
        repeating = new QTimer(&context_);
        QObject::connect(repeating, &QTimer::timeout, [&] { ++ticks; });
        repeating->start(10);
        QTimer::singleShot(60, &context_, [&] { ++once; });
    });
    ASSERT_TRUE(WaitFor([&] { return ticks.load() >= 5; })) << "a 10 ms timer repeats";
    ASSERT_TRUE(WaitFor([&] { return once.load() == 1; }));
    // A QTimer may only be stopped from its own thread. Reading the count there too means no tick
    // can slip in between the stop and the reading.
    OnLoop([&] {
        repeating->stop();
        stoppedTicks = ticks.load();
    });
    ASSERT_TRUE(WaitFor([&] { return stoppedTicks.load() >= 0; }));
    // Ten intervals of the 10 ms timer, enough for a tick after the stop to show.
    std::this_thread::sleep_for(100ms);
    EXPECT_EQ(ticks.load(), stoppedTicks.load());
    EXPECT_EQ(once.load(), 1) << "a single shot fires once";
}

TEST_F(EpollEventDispatcherTest, ANotifierIsActivatedWhileItsSocketIsReadyAndEnabled) {
    int pair[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
    std::atomic<int> reads{0};
    std::atomic<bool> made{false};
    QSocketNotifier* notifier = nullptr;
    OnLoop([&] {
        notifier = new QSocketNotifier(pair[0], QSocketNotifier::Read, &context_);
        QObject::connect(notifier, &QSocketNotifier::activated, [&] {
            char byte;
            // Takes one byte per activation. The two bytes written together below therefore need a
            // second activation, although nothing new arrives after the first.
            if (::read(pair[0], &byte, 1) == 1) {
                ++reads;
            }
        });
        made = true;
    });
    ASSERT_TRUE(WaitFor([&] { return made.load(); }));
    ASSERT_EQ(::write(pair[1], "ab", 2), 2);
    EXPECT_TRUE(WaitFor([&] { return reads.load() == 2; })) << "level-triggered: read on";
    std::atomic<bool> disabled{false};
    OnLoop([&] {
        notifier->setEnabled(false);
        disabled = true;
    });
    ASSERT_TRUE(WaitFor([&] { return disabled.load(); }));
    // This byte stays unread in the socket while the notifier is off. Enabling it again must
    // report the waiting byte without another write, taking the count from 2 to 3.
    ASSERT_EQ(::write(pair[1], "c", 1), 1);
    std::this_thread::sleep_for(50ms);
    EXPECT_EQ(reads.load(), 2);
    OnLoop([&] { notifier->setEnabled(true); });
    EXPECT_TRUE(WaitFor([&] { return reads.load() == 3; }));
    // Queued before the closing of pair[0], and calls queued to one object run in order, so the
    // notifier is gone before its descriptor is closed.
    OnLoop([&] { delete notifier; });
    ::close(pair[1]);
    std::atomic<bool> closed{false};
    OnLoop([&] {
        ::close(pair[0]);
        closed = true;
    });
    // Also keeps the locals alive until the last queued work has used them.
    EXPECT_TRUE(WaitFor([&] { return closed.load(); }));
}

TEST_F(EpollEventDispatcherTest, AnEventPostedFromAnotherThreadWakesAnIdleLoopAtOnce) {
    std::atomic<int> done{0};
    for (int i = 0; i < 100; ++i) {
        const auto posted = std::chrono::steady_clock::now();
        OnLoop([&] { ++done; });
        ASSERT_TRUE(WaitFor([&] { return done.load() == i + 1; }));
        // The limit applies to each of the 100 rounds, so a single wake-up that is missed until
        // some later event fails the test.
        EXPECT_LT(std::chrono::steady_clock::now() - posted, 500ms);
    }
}

TEST_F(EpollEventDispatcherTest, ATimerDoesNotFireInsideItselfWhileOthersDo) {
    std::atomic<int> outerFires{0};
    std::atomic<int> innerFires{0};
    std::atomic<bool> finished{false};
    OnLoop([&] {
        auto* outer = new QTimer(&context_);
        auto* inner = new QTimer(&context_);
        QObject::connect(inner, &QTimer::timeout, [&] { ++innerFires; });
        QObject::connect(outer, &QTimer::timeout, [&, outer] {
            // Without this return, a wrong second firing would start another nested loop instead
            // of just being counted.
            if (++outerFires > 1) {
                return;
            }
            // A nested loop, as a handler that waits for something would run.
            QEventLoop nested;
            // In 80 ms the outer timer falls due about sixteen times and must stay silent, while
            // the inner one has about eight turns, of which three are asked for.
            QTimer::singleShot(80, &nested, &QEventLoop::quit);
            nested.exec();
            outer->stop();
            finished = true;
        });
        inner->start(10);
        outer->start(5);
    });
    ASSERT_TRUE(WaitFor([&] { return finished.load(); }));
    EXPECT_EQ(outerFires.load(), 1);
    EXPECT_GE(innerFires.load(), 3) << "the other timer went on inside the nested loop";
}

// A handler that stops a timer due later in the same pass and starts another gets the stopped one's
// id back; the new timer keeps its own time all the same.
TEST_F(EpollEventDispatcherTest, ATimerStartedInAHandlerInPlaceOfADueOneWaitsItsInterval) {
    std::atomic<int> stoppedId{0};
    std::atomic<int> newId{-1};
    std::atomic<int> stoppedFires{0};
    std::atomic<int> newFires{0};
    OnLoop([&] {
        auto* first = new QTimer(&context_);
        auto* second = new QTimer(&context_);
        auto* later = new QTimer(&context_);
        first->setSingleShot(true);
        later->setSingleShot(true);
        QObject::connect(second, &QTimer::timeout, [&] { ++stoppedFires; });
        QObject::connect(later, &QTimer::timeout, [&] { ++newFires; });
        // The pointers are captured by value, since the variables holding them are gone when the
        // handler runs; the atomics outlive it and are taken by reference.
        QObject::connect(first, &QTimer::timeout, [&, second, later] {
            // Read before the stop, after which the timer no longer has an id.
            stoppedId = second->timerId();
            second->stop();
            later->start(10'000);
            newId = later->timerId();
        });
        first->start(5);
        second->start(5);
        // Both are due by the next pass, the first one registered first.
        std::this_thread::sleep_for(30ms);
    });
    ASSERT_TRUE(WaitFor([&] { return newId.load() >= 0; }));
    ASSERT_EQ(newId.load(), stoppedId.load()) << "the case needs the stopped timer's id reused";
    // Far below the 10 s interval, so a firing in this time can only come from the replaced
    // timer's due entry.
    std::this_thread::sleep_for(300ms);
    EXPECT_EQ(newFires.load(), 0) << "a 10 s single shot fired at once";
    EXPECT_EQ(stoppedFires.load(), 0);
}

}  // namespace
