// The writer thread's queue of file writes, and the files' bytes while they wait in it.
#include "common/queued_writes.h"

#include <atomic>
#include <future>
#include <map>
#include <system_error>

#include "common/atomic_file.h"
#include "common/background_work.h"

namespace {

// Runs file replacements and removals one after another on a single worker, while a map holds the
// state each file is heading for. Queueing a write first notes that state, then submits the work;
// its result returns to the game thread, where the file's count drops, the entry goes at zero and
// done is called. The InOrder functions write directly when the file has no entry, and otherwise
// queue behind it and block. The map has no lock, so whatever touches it must run on the game
// thread.
struct Pending {
    QueuedFile state;
    std::size_t queued = 0;
};

// Game thread only: the latest state of every file with a write in the queue.
std::map<std::filesystem::path, Pending>& PendingFiles() {
    static std::map<std::filesystem::path, Pending> files;
    return files;
}

// Counts failures of queued writes only; a direct write by an InOrder function reports through its
// return value alone.
std::atomic<std::size_t> failures{0};

// One thread, so that writes reach the disk in the order they were queued.
WorkerPool& Writer() {
    static WorkerPool writer(1, 1);
    return writer;
}

void Note(const std::filesystem::path& file, QueuedFile state) {
    // Two writes queued for one file leave the second's state and a count of 2; the first result
    // lowers it to 1, so readers still get the second's bytes.
    Pending& pending = PendingFiles()[file];
    pending.state = std::move(state);
    ++pending.queued;
}

void Settle(const std::vector<std::filesystem::path>& files) {
    for (const auto& file : files) {
        const auto found = PendingFiles().find(file);
        if (found != PendingFiles().end() && --found->second.queued == 0) {
            PendingFiles().erase(found);  // the disk holds it now
        }
    }
}

// A write waited for is settled by its waiter, at once; any other when its result comes back.
struct Waiter {
    std::promise<bool> outcome;
    bool settled = false;  // game thread only
};

void Queue(std::vector<std::filesystem::path> files, std::function<bool()> write, WriteDone done,
           std::shared_ptr<Waiter> waiter = nullptr) {
    Writer().Submit("files",
                    [files = std::move(files), write = std::move(write), done = std::move(done),
                     waiter]() mutable -> GameThreadCall {
                        const bool stored = write();
                        if (!stored) {
                            ++failures;
                        }
                        if (waiter) {
                            // Set after the failure is counted, so a woken waiter sees the new
                            // total.
                            waiter->outcome.set_value(stored);
                        }
                        return [files = std::move(files), done = std::move(done), waiter, stored] {
                            // Await has already lowered the count for a waited write. Lowering it
                            // again could erase the entry of a write queued for the same file in
                            // the meantime.
                            if (!waiter || !waiter->settled) {
                                Settle(files);
                            }
                            if (done) {
                                done(stored);
                            }
                        };
                    });
}

void QueueReplace(const std::filesystem::path& file, std::string bytes, WriteDone done,
                  std::shared_ptr<Waiter> waiter) {
    // The map entry and the write share these bytes without a copy, and a later write can replace
    // the entry's state while this one still needs them.
    auto shared = std::make_shared<const std::string>(std::move(bytes));
    Note(file, {false, shared});
    Queue(
        {file}, [file, shared] { return ReplaceFile(file, *shared); }, std::move(done),
        std::move(waiter));
}

void QueueRemove(const std::filesystem::path& file, WriteDone done,
                 std::shared_ptr<Waiter> waiter) {
    Note(file, {true, nullptr});
    Queue(
        {file},
        [file] {
            std::error_code error;
            // False also when there was no such file, which then counts as a failed write.
            return std::filesystem::remove(file, error);
        },
        std::move(done), std::move(waiter));
}

// Every earlier write has gone before this one, so once it is done the disk holds the file.
bool Await(const std::filesystem::path& file, Waiter& waiter) {
    const bool stored = waiter.outcome.get_future().get();
    Settle({file});
    waiter.settled = true;
    return stored;
}

}  // namespace

void QueueFileReplace(const std::filesystem::path& file, std::string bytes, WriteDone done) {
    QueueReplace(file, std::move(bytes), std::move(done), nullptr);
}

void QueueFileReplaceBatch(std::vector<std::pair<std::filesystem::path, std::string>> files,
                           WriteDone done) {
    std::vector<std::filesystem::path> names;
    std::vector<std::pair<std::filesystem::path, std::shared_ptr<const std::string>>> writes;
    for (auto& [file, bytes] : files) {
        auto shared = std::make_shared<const std::string>(std::move(bytes));
        Note(file, {false, shared});
        // A file listed twice is noted twice and named twice, so the counts still come out even.
        names.push_back(file);
        writes.emplace_back(file, std::move(shared));
    }
    Queue(
        std::move(names),
        [writes = std::move(writes)] {
            FileReplaceBatch batch;
            for (const auto& [file, bytes] : writes) {
                batch.Add(file, *bytes);
            }
            return batch.Commit();
        },
        std::move(done));
}

void QueueFileRemove(const std::filesystem::path& file, WriteDone done) {
    QueueRemove(file, std::move(done), nullptr);
}

bool ReplaceFileInOrder(const std::filesystem::path& file, std::string bytes) {
    if (QueuedFileState(file) == nullptr) {
        return ReplaceFile(file, bytes);  // nothing to wait behind
    }
    // Shared because the writer's completion call still reads it after this function has returned.
    auto waiter = std::make_shared<Waiter>();
    QueueReplace(file, std::move(bytes), {}, waiter);
    return Await(file, *waiter);
}

bool RemoveFileInOrder(const std::filesystem::path& file) {
    if (QueuedFileState(file) == nullptr) {
        std::error_code error;
        return std::filesystem::remove(file, error);
    }
    auto waiter = std::make_shared<Waiter>();
    QueueRemove(file, {}, waiter);
    return Await(file, *waiter);
}

// The pointer leads into the map and ends with the entry; keep a copy of the bytes pointer to hold
// them longer.
const QueuedFile* QueuedFileState(const std::filesystem::path& file) {
    const auto found = PendingFiles().find(file);
    return found == PendingFiles().end() ? nullptr : &found->second.state;
}

std::size_t FailedQueuedWrites() {
    return failures.load();
}
