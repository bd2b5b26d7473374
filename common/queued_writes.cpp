// The writer thread's queue of file writes, the files' bytes while they wait in it, and the files
// whose last write failed.
#include "common/queued_writes.h"

#include <cstdint>
#include <map>

#include "common/atomic_file.h"
#include "common/background_work.h"

namespace {

struct Pending {
    QueuedFile state;
    std::uint64_t serial = 0;  // of the write that set the state
    std::size_t queued = 0;
    // The last write that came back failed: the disk holds older bytes than state.
    bool unstored = false;
};

// Game thread only: the latest state of every file with a write in the queue or a failed one.
std::map<std::filesystem::path, Pending>& PendingFiles() {
    static std::map<std::filesystem::path, Pending> files;
    return files;
}

FileStoreReport& StoreReport() {
    static FileStoreReport report;
    return report;
}

// One thread, so that writes reach the disk in the order they were queued.
WorkerPool& Writer() {
    static WorkerPool writer(1, 1);
    return writer;
}

// What one write did with each of its files, in their order: an empty reason when stored.
using Outcomes = std::vector<std::error_code>;

std::uint64_t Note(const std::filesystem::path& file, QueuedFile state) {
    static std::uint64_t lastSerial = 0;
    Pending& pending = PendingFiles()[file];
    pending.state = std::move(state);
    pending.serial = ++lastSerial;
    ++pending.queued;
    return pending.serial;
}

void Tell(const std::filesystem::path& file, std::error_code why) {
    if (StoreReport()) {
        StoreReport()(file, why);
    }
}

// The writes of one file come back in the order they were queued, so the last one back holds the
// newest state: once it is stored the disk holds what readers were given.
void Settle(const std::filesystem::path& file, std::error_code why) {
    const auto found = PendingFiles().find(file);
    if (found == PendingFiles().end()) {
        return;
    }
    Pending& pending = found->second;
    --pending.queued;
    if (why) {
        if (!pending.unstored) {
            pending.unstored = true;
            Tell(file, why);
        }
        return;  // its state stays for the readers and the next try
    }
    if (pending.queued == 0) {
        if (pending.unstored) {
            Tell(file, {});
        }
        PendingFiles().erase(found);  // the disk holds it now
    }
}

// A set of changes that did not stand: the file goes back to what it held before the set, unless
// it was queued anew since. When the disk may hold a part of the set, that is written again.
void TakeBack(const std::filesystem::path& file, std::uint64_t serial, const QueuedFile& before,
              std::error_code why, bool touched) {
    const auto found = PendingFiles().find(file);
    if (found == PendingFiles().end()) {
        return;
    }
    Pending& pending = found->second;
    --pending.queued;
    if (pending.serial == serial) {
        pending.state = before;
    }
    if (touched) {
        if (!pending.unstored) {
            pending.unstored = true;
            Tell(file, why);
        }
        return;
    }
    // Untouched: the disk holds what it held before the set; with nothing else on its way and no
    // older failure, that is what readers are given.
    if (pending.queued == 0 && !pending.unstored) {
        PendingFiles().erase(found);
    }
}

void SettleAll(const std::vector<std::filesystem::path>& files, const Outcomes& outcomes) {
    for (std::size_t i = 0; i < files.size(); ++i) {
        Settle(files[i], outcomes[i]);
    }
}

bool AllStored(const Outcomes& outcomes) {
    for (const auto& why : outcomes) {
        if (why) {
            return false;
        }
    }
    return true;
}

void Queue(std::vector<std::filesystem::path> files, std::function<Outcomes()> write,
           WriteDone done) {
    Writer().Submit("files",
                    [files = std::move(files), write = std::move(write),
                     done = std::move(done)]() mutable -> GameThreadCall {
                        Outcomes outcomes = write();
                        return [files = std::move(files), done = std::move(done),
                                outcomes = std::move(outcomes)] {
                            SettleAll(files, outcomes);
                            if (done) {
                                done(AllStored(outcomes));
                            }
                        };
                    });
}

void QueueStoredReplace(const std::filesystem::path& file, std::shared_ptr<const std::string> bytes,
                        WriteDone done = {}) {
    Queue(
        {file},
        [file, bytes] {
            std::error_code why;
            ReplaceFile(file, *bytes, FileSync::Durable, &why);
            return Outcomes{why};
        },
        std::move(done));
}

void QueueStoredRemove(const std::filesystem::path& file, WriteDone done = {}) {
    Queue(
        {file},
        [file] {
            std::error_code why;
            RemoveFile(file, FileSync::Durable, &why);
            return Outcomes{why};
        },
        std::move(done));
}

void QueueBatch(
    std::vector<std::pair<std::filesystem::path, std::shared_ptr<const std::string>>> writes,
    WriteDone done = {}) {
    std::vector<std::filesystem::path> names;
    for (const auto& write : writes) {
        names.push_back(write.first);
    }
    Queue(
        names,
        [names, writes = std::move(writes)] {
            FileReplaceBatch batch;
            for (const auto& [file, bytes] : writes) {
                batch.Add(file, *bytes);
            }
            std::vector<FileReplaceBatch::Failure> failed;
            batch.Commit(FileSync::Durable, &failed);
            Outcomes outcomes(names.size());
            for (const auto& failure : failed) {
                for (std::size_t i = 0; i < names.size(); ++i) {
                    if (names[i] == failure.file) {
                        outcomes[i] = failure.why;
                    }
                }
            }
            return outcomes;
        },
        std::move(done));
}

void QueueReplace(const std::filesystem::path& file, std::string bytes, WriteDone done) {
    auto shared = std::make_shared<const std::string>(std::move(bytes));
    Note(file, {false, shared});
    QueueStoredReplace(file, std::move(shared), std::move(done));
}

void QueueRemove(const std::filesystem::path& file, WriteDone done) {
    Note(file, {true, nullptr});
    QueueStoredRemove(file, std::move(done));
}

}  // namespace

void QueueFileChanges(std::vector<FileChange> changes, ChangesDone done) {
    struct Noted {
        std::filesystem::path file;
        std::uint64_t serial;
        QueuedFile before;
    };
    std::vector<Noted> noted;
    std::vector<std::pair<std::filesystem::path, QueuedFile>> edits;
    for (FileChange& change : changes) {
        const std::uint64_t serial = Note(change.file, change.after);
        noted.push_back({change.file, serial, std::move(change.before)});
        edits.emplace_back(std::move(change.file), std::move(change.after));
    }
    Writer().Submit(
        "files",
        [edits = std::move(edits), noted = std::move(noted),
         done = std::move(done)]() mutable -> GameThreadCall {
            std::vector<FileEdit> list;
            for (const auto& [file, state] : edits) {
                list.push_back(
                    {file, state.removed,
                     state.removed ? std::string_view() : std::string_view(*state.bytes)});
            }
            const FileEditsOutcome outcome = EditFilesTogether(list, FileSync::Durable);
            return [noted = std::move(noted), done = std::move(done), outcome] {
                for (const Noted& file : noted) {
                    if (outcome.why) {
                        TakeBack(file.file, file.serial, file.before, outcome.why, outcome.touched);
                    } else {
                        Settle(file.file, {});
                    }
                }
                if (done) {
                    done(outcome.why);
                }
            };
        });
    RetryUnstoredFiles();
}

void QueueFileReplace(const std::filesystem::path& file, std::string bytes, WriteDone done) {
    QueueReplace(file, std::move(bytes), std::move(done));
    RetryUnstoredFiles();
}

void QueueFileReplaceBatch(std::vector<std::pair<std::filesystem::path, std::string>> files,
                           WriteDone done) {
    std::vector<std::pair<std::filesystem::path, std::shared_ptr<const std::string>>> writes;
    for (auto& [file, bytes] : files) {
        auto shared = std::make_shared<const std::string>(std::move(bytes));
        Note(file, {false, shared});
        writes.emplace_back(file, std::move(shared));
    }
    QueueBatch(std::move(writes), std::move(done));
    RetryUnstoredFiles();
}

void QueueFileRemove(const std::filesystem::path& file, WriteDone done) {
    QueueRemove(file, std::move(done));
    RetryUnstoredFiles();
}

// The pointer leads into the map and ends with the entry; keep a copy of the bytes pointer to hold
// them longer.
const QueuedFile* QueuedFileState(const std::filesystem::path& file) {
    const auto found = PendingFiles().find(file);
    return found == PendingFiles().end() ? nullptr : &found->second.state;
}

void SetFileStoreReport(FileStoreReport report) {
    StoreReport() = std::move(report);
}

void RetryUnstoredFiles() {
    // The replacements wait for the disk once, as a batch; a removal goes on its own.
    std::vector<std::pair<std::filesystem::path, std::shared_ptr<const std::string>>> writes;
    for (auto& [file, pending] : PendingFiles()) {
        if (!pending.unstored || pending.queued > 0) {
            continue;  // stored, or a write of it is on its way
        }
        ++pending.queued;
        if (pending.state.removed) {
            QueueStoredRemove(file);
        } else {
            writes.emplace_back(file, pending.state.bytes);
        }
    }
    if (!writes.empty()) {
        QueueBatch(std::move(writes));
    }
}

std::size_t UnstoredFileCount() {
    std::size_t count = 0;
    for (const auto& [file, pending] : PendingFiles()) {
        count += pending.unstored ? 1 : 0;
    }
    return count;
}
