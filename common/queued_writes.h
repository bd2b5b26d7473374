// File replacements and removals handed to a writer thread: they reach the disk in the order they
// were queued, and until they have, what each file will hold is kept in memory for its readers. A
// write that fails keeps its bytes there too, and is tried again, until a write of the file is
// stored.
#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

// What a file will hold once its queued writes are done: its bytes, or nothing (removed).
struct QueuedFile {
    bool removed = false;
    std::shared_ptr<const std::string> bytes;
};

// Called on the game thread once the write has been tried: true when it was stored. False: the
// file's newest bytes stay in memory for its readers and are written again later (see below).
using WriteDone = std::function<void(bool stored)>;

// Replaces the file whole, through its temporary file and a rename, on the writer thread.
void QueueFileReplace(const std::filesystem::path& file, std::string bytes, WriteDone done = {});
// Several files that wait for the disk once; done tells whether every one was stored.
void QueueFileReplaceBatch(std::vector<std::pair<std::filesystem::path, std::string>> files,
                           WriteDone done = {});
// Removes the file, after every write queued for it before.
void QueueFileRemove(const std::filesystem::path& file, WriteDone done = {});

// One file of a set that changes together: what it will hold, and what it holds now.
struct FileChange {
    std::filesystem::path file;
    QueuedFile after;
    QueuedFile before;
};
// Called on the game thread once the set has been tried: an empty why when every change was
// stored. Otherwise none of them stands: a file whose newest state is still the set's reads as its
// before again, and is written so again (as a failed save is) when the disk may hold a part of the
// set; a file queued anew since is left to its newer writes.
using ChangesDone = std::function<void(std::error_code why)>;
// Queues the changes as one write that stores all of them or none (see EditFilesTogether), for
// the requests whose answer must be the truth: a refusal leaves nothing behind.
void QueueFileChanges(std::vector<FileChange> changes, ChangesDone done);

// What the file will hold once its queued writes are done, or what it should hold when the last
// of them failed; null when the disk holds what it was last given.
const QueuedFile* QueuedFileState(const std::filesystem::path& file);

// Game thread: what the program is told of a file's storage: why (non-empty) when a write of it
// failed and it was stored until then, or an empty why once it is stored again after such a
// failure. So a failure is told once however many tries fail after it. QueuedFileState still
// tells what the file holds while the report runs.
using FileStoreReport = std::function<void(const std::filesystem::path& file, std::error_code why)>;
void SetFileStoreReport(FileStoreReport report);

// Queues again the newest bytes (or removal) of every file whose last write failed and that has
// no write on its way. Every queued write above does this too, after its own, so a failed file
// is tried again at the next save of any file.
void RetryUnstoredFiles();
// How many files do not hold what they were last given, because their last write failed.
std::size_t UnstoredFileCount();
