// The worker pools and the way back of their results to the game thread.
#include "common/background_work.h"

#include <algorithm>
#include <utility>

namespace {

// The results on their way to the game thread, and the count of jobs whose result has not been
// applied yet (queued, running, or back but not run).
struct ResultChannel {
    std::mutex mutex;
    std::condition_variable arrived;
    std::deque<GameThreadCall> calls;
    std::function<void()> wake;
    bool wakePending = false;
    std::size_t outstanding = 0;
};

ResultChannel& Channel() {
    static ResultChannel channel;
    return channel;
}

void Post(GameThreadCall call) {
    ResultChannel& channel = Channel();
    {
        const std::lock_guard lock(channel.mutex);
        channel.calls.push_back(std::move(call));
        // Under the lock, so that a wake being replaced is never called afterwards; it only posts.
        if (!channel.wakePending && channel.wake) {
            channel.wakePending = true;
            channel.wake();
        }
    }
    channel.arrived.notify_all();
}

void CountJob(int change) {
    ResultChannel& channel = Channel();
    const std::lock_guard lock(channel.mutex);
    channel.outstanding =
        static_cast<std::size_t>(static_cast<long long>(channel.outstanding) + change);
}

}  // namespace

void SetGameThreadWake(std::function<void()> wake) {
    ResultChannel& channel = Channel();
    const std::lock_guard lock(channel.mutex);
    channel.wake = std::move(wake);
    channel.wakePending = false;
}

void ApplyFinishedBackgroundWork() {
    ResultChannel& channel = Channel();
    std::deque<GameThreadCall> calls;
    {
        const std::lock_guard lock(channel.mutex);
        calls.swap(channel.calls);
        channel.wakePending = false;
    }
    for (GameThreadCall& call : calls) {
        CountJob(-1);
        if (call) {
            call();
        }
    }
}

void RunOnGameThreadSoon(GameThreadCall call) {
    CountJob(+1);
    Post(std::move(call));
}

void FinishBackgroundWork() {
    ResultChannel& channel = Channel();
    for (;;) {
        ApplyFinishedBackgroundWork();
        std::unique_lock lock(channel.mutex);
        if (channel.outstanding == 0 && channel.calls.empty()) {
            return;
        }
        // Only the game thread changes the count, so a job still out always posts its result.
        channel.arrived.wait(lock, [&] { return !channel.calls.empty(); });
    }
}

WorkerPool::WorkerPool(std::size_t workers, std::size_t perKeyLimit,
                       std::chrono::milliseconds idleLifetime)
    : workerCount_(std::max<std::size_t>(workers, 1)),
      perKeyLimit_(std::max<std::size_t>(perKeyLimit, 1)),
      idleLifetime_(idleLifetime) {
    Channel();  // made first, so that it outlives every pool
}

WorkerPool::~WorkerPool() {
    std::vector<std::thread> workers;
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
        JoinRetired();
        workers.swap(workers_);
    }
    wakeWorkers_.notify_all();
    for (std::thread& worker : workers) {
        worker.join();
    }
}

std::size_t WorkerPool::LiveWorkers() {
    const std::lock_guard lock(mutex_);
    return workers_.size();
}

void WorkerPool::JoinRetired() {
    // A retired worker touches nothing of the pool once it has moved itself here.
    for (std::thread& worker : retired_) {
        worker.join();
    }
    retired_.clear();
}

std::uint64_t WorkerPool::Submit(std::string key, Job job) {
    CountJob(+1);
    std::uint64_t id = 0;
#ifdef VELMAR_FUZZ_INLINE_WORK
    // The fuzz build runs each job at once on the calling thread, as a worker that finished at
    // once would: its result still waits for the game thread's next turn, and no input pays two
    // thread switches per job.
    static_cast<void>(key);
    {
        const std::lock_guard lock(mutex_);
        id = ++lastId_;
    }
    GameThreadCall result = job();
    job = nullptr;
    Post(std::move(result));
#else
    {
        const std::lock_guard lock(mutex_);
        id = ++lastId_;
        waiting_.push_back({id, std::move(key), std::move(job)});
        JoinRetired();
        if (workers_.size() < workerCount_) {
            workers_.emplace_back([this] { Work(); });
        }
    }
    wakeWorkers_.notify_all();
#endif
    return id;
}

bool WorkerPool::Cancel(std::uint64_t id) {
    {
        const std::lock_guard lock(mutex_);
        const auto found = std::find_if(waiting_.begin(), waiting_.end(),
                                        [id](const Waiting& waiting) { return waiting.id == id; });
        if (found == waiting_.end()) {
            return false;
        }
        waiting_.erase(found);
    }
    CountJob(-1);
    return true;
}

std::deque<WorkerPool::Waiting>::iterator WorkerPool::NextRunnable() {
    return std::find_if(waiting_.begin(), waiting_.end(), [this](const Waiting& waiting) {
        return static_cast<std::size_t>(std::count(runningKeys_.begin(), runningKeys_.end(),
                                                   waiting.key)) < perKeyLimit_;
    });
}

void WorkerPool::Work() {
    std::unique_lock lock(mutex_);
    for (;;) {
        const bool ready = wakeWorkers_.wait_for(
            lock, idleLifetime_, [this] { return stopping_ || NextRunnable() != waiting_.end(); });
        if (stopping_) {
            return;
        }
        if (!ready) {
            // Idle for its lifetime: the worker leaves. A job held back by its key's limit is
            // taken by the worker that runs that key's job, or by one started for the next job.
            const auto self = std::find_if(workers_.begin(), workers_.end(), [](const auto& t) {
                return t.get_id() == std::this_thread::get_id();
            });
            retired_.push_back(std::move(*self));
            workers_.erase(self);
            return;
        }
        const auto next = NextRunnable();
        Waiting taken = std::move(*next);
        waiting_.erase(next);
        runningKeys_.push_back(taken.key);
        lock.unlock();
        GameThreadCall result = taken.job();
        taken.job = nullptr;  // what it captured goes now, on this thread
        lock.lock();
        runningKeys_.erase(std::find(runningKeys_.begin(), runningKeys_.end(), taken.key));
        // A job of the key that was held back may run now.
        wakeWorkers_.notify_all();
        lock.unlock();
        Post(std::move(result));
        lock.lock();
    }
}
