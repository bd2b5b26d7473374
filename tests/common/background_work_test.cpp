// The worker pools: results come back in order on the calling thread, one key cannot hold every
// worker, a job taken back before it started leaves nothing to wait for, and idle workers leave
// without the pool losing a job.
#include "common/background_work.h"

#include <chrono>
#include <future>
#include <mutex>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using ::testing::ElementsAre;
using namespace std::chrono_literals;

// Runs jobs on worker threads and checks when and where their results are applied. A job given to
// Submit runs on a worker and returns a second call, which FinishBackgroundWork runs on the thread
// that waits. The tests steer the workers with promises, not with sleeps, so the order of events
// is known. Objects that jobs hold by reference stay valid because each test calls
// FinishBackgroundWork before it ends.
TEST(BackgroundWork, ResultsRunOnTheWaitingThreadInTheOrderTheyFinished) {
    // With a single worker, jobs finish in the order in which they were submitted, so the results
    // have one possible order.
    WorkerPool pool(1, 1);
    std::vector<int> applied;
    const auto gameThread = std::this_thread::get_id();
    for (int n = 1; n <= 5; ++n) {
        pool.Submit("k", [n, &applied, gameThread] {
            return [n, &applied, gameThread] {
                EXPECT_EQ(std::this_thread::get_id(), gameThread);
                // No lock is needed here, as the results all run on the one waiting thread.
                applied.push_back(n);
            };
        });
    }
    FinishBackgroundWork();
    EXPECT_THAT(applied, ElementsAre(1, 2, 3, 4, 5));
}

TEST(BackgroundWork, AResultThatStartsMoreWorkIsWaitedForToo) {
    WorkerPool pool(2, 2);
    std::vector<std::string> applied;
    pool.Submit("k", [&] {
        return [&] {
            applied.push_back("first");
            // This submit happens while FinishBackgroundWork is already applying results, so the
            // wait must look for new work after each one.
            pool.Submit("k", [&] { return [&] { applied.push_back("second"); }; });
        };
    });
    FinishBackgroundWork();
    EXPECT_THAT(applied, ElementsAre("first", "second"));
}

TEST(BackgroundWork, AKeyAtItsLimitLetsAnotherKeysJobGoFirst) {
    // Two workers, but only one at a time for the same key.
    WorkerPool pool(2, 1);
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::mutex mutex;
    std::vector<std::string> started;
    auto note = [&](const char* what) {
        // note runs on the workers, possibly two at once, so the list needs the lock.
        const std::lock_guard lock(mutex);
        started.emplace_back(what);
    };
    std::promise<void> otherStarted;
    pool.Submit("host a", [&, released] {
        note("a1");
        // Held until the other host's job ran, which it can only do beside this one.
        released.wait_for(5s);
        // An empty call means that there is nothing to apply on the waiting thread.
        return GameThreadCall();
    });
    pool.Submit("host a", [&] {
        note("a2");
        return GameThreadCall();
    });
    pool.Submit("host b", [&] {
        note("b1");
        otherStarted.set_value();
        return GameThreadCall();
    });
    // This waits before the release: while a1 still holds its key, b1 can start only by passing a2
    // in the queue.
    const bool otherRan = otherStarted.get_future().wait_for(5s) == std::future_status::ready;
    release.set_value();
    FinishBackgroundWork();
    EXPECT_TRUE(otherRan);
    // a2 comes last because its key is free only after a1 has ended.
    EXPECT_THAT(started, ElementsAre("a1", "b1", "a2"));
}

TEST(BackgroundWork, AJobTakenBackBeforeItStartsNeverRuns) {
    WorkerPool pool(1, 1);
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    bool ranSecond = false;
    pool.Submit("k", [released] {
        // The time limit lets a failing test end instead of hanging on its worker.
        released.wait_for(5s);
        return GameThreadCall();
    });
    const auto second = pool.Submit("k", [&] {
        ranSecond = true;
        return GameThreadCall();
    });
    // The pool's only worker is held by the first job, so the second is still queued and can be
    // taken back.
    EXPECT_TRUE(pool.Cancel(second));
    release.set_value();
    FinishBackgroundWork();
    EXPECT_FALSE(ranSecond);
    // A job that was already taken back cannot be cancelled again.
    EXPECT_FALSE(pool.Cancel(second));
}

// Waits up to a few seconds for the pool to have that many workers.
bool ComesToWorkers(WorkerPool& pool, std::size_t count) {
    for (int i = 0; i < 500 && pool.LiveWorkers() != count; ++i) {
        std::this_thread::sleep_for(10ms);
    }
    return pool.LiveWorkers() == count;
}

TEST(BackgroundWork, IdleWorkersLeaveAndTheNextJobsStillRun) {
    WorkerPool pool(2, 2, 50ms);
    std::vector<int> applied;
    auto submit = [&](int n) {
        pool.Submit("k", [n, &applied] {
            std::this_thread::sleep_for(20ms);  // long enough that both workers start
            return [n, &applied] { applied.push_back(n); };
        });
    };
    submit(1);
    submit(2);
    FinishBackgroundWork();
    EXPECT_TRUE(ComesToWorkers(pool, 0));
    // Jobs submitted as the last worker may be leaving, and after every one has left.
    for (int n = 3; n <= 40; ++n) {
        submit(n);
        if (n % 10 == 0) {
            FinishBackgroundWork();
            std::this_thread::sleep_for(std::chrono::milliseconds(45 + n % 20));
        }
    }
    FinishBackgroundWork();
    EXPECT_EQ(applied.size(), 40U);
    EXPECT_TRUE(ComesToWorkers(pool, 0));
}

}  // namespace
