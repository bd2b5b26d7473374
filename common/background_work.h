// Work that leaves the game thread: pools of worker threads that touch no table, whose results
// come back as calls the game thread runs in the order they finished.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// What a job leaves for the game thread to run once it has finished.
using GameThreadCall = std::function<void()>;

// How a finished job wakes the game thread: the server posts a queued call to its loop that runs
// ApplyFinishedBackgroundWork. Without one, the results wait for the next call of either routine
// below. The wake may be called from any thread; none is called after it has been replaced.
void SetGameThreadWake(std::function<void()> wake);

// Runs, on the game thread, every result that has come back so far, in the order they came.
void ApplyFinishedBackgroundWork();

// Game thread: runs the call at a later turn of the loop, after the events waiting now, as a
// finished job's result is run; a long task goes on in steps so the loop runs between them.
void RunOnGameThreadSoon(GameThreadCall call);

// Waits for every job of every pool, queued or running, applying each result on the calling (game)
// thread as it comes, until none is left; results that start further jobs are waited for too.
// For shut-down, tests and the fuzz harness; the running server applies results from its loop.
void FinishBackgroundWork();

// A pool of worker threads, started as jobs come. Each job carries a key (a host, a file): at most
// perKeyLimit jobs of one key run at once, and a free worker takes the oldest waiting job whose
// key is under its limit, so that one key never takes every worker while others wait. A worker
// that has had nothing to do for idleLifetime leaves; a server between saves and log-ins then
// runs on its game thread alone, which spares the kernel's shared-table bookkeeping on every
// socket call of that thread.
class WorkerPool {
  public:
    // Runs on a worker with nothing but what it captured by value; what it returns runs on the
    // game thread.
    using Job = std::function<GameThreadCall()>;

    static constexpr std::chrono::milliseconds DefaultIdleLifetime{5000};

    WorkerPool(std::size_t workers, std::size_t perKeyLimit,
               std::chrono::milliseconds idleLifetime = DefaultIdleLifetime);
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    // Game thread: queues the job; the number names it for Cancel.
    std::uint64_t Submit(std::string key, Job job);
    // Game thread: takes a job out that has not started yet; false when it has (its result still
    // comes back).
    bool Cancel(std::uint64_t id);
    // The worker threads running now, busy or idle.
    std::size_t LiveWorkers();

  private:
    struct Waiting {
        std::uint64_t id;
        std::string key;
        Job job;
    };

    void Work();
    // The oldest waiting job whose key may run one more; end() when none may.
    std::deque<Waiting>::iterator NextRunnable();
    // Under the lock: joins the workers that have left.
    void JoinRetired();

    const std::size_t workerCount_;
    const std::size_t perKeyLimit_;
    const std::chrono::milliseconds idleLifetime_;
    std::mutex mutex_;
    std::condition_variable wakeWorkers_;
    std::deque<Waiting> waiting_;
    std::vector<std::string> runningKeys_;
    std::vector<std::thread> workers_;
    std::vector<std::thread> retired_;  // left when idle, joined at the next Submit or the end
    std::uint64_t lastId_ = 0;
    bool stopping_ = false;
};
