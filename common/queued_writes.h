// File replacements and removals handed to a writer thread: they reach the disk in the order they
// were queued, and until they have, what each file will hold is kept in memory for its readers.
#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// What a file will hold once its queued writes are done: its bytes, or nothing (removed).
struct QueuedFile {
    bool removed = false;
    std::shared_ptr<const std::string> bytes;
};

// Called on the game thread once the write has been tried: true when it was stored.
using WriteDone = std::function<void(bool stored)>;

// Replaces the file whole, through its temporary file and a rename, on the writer thread.
void QueueFileReplace(const std::filesystem::path& file, std::string bytes, WriteDone done = {});
// Several files that wait for the disk once; done tells whether every one was stored.
void QueueFileReplaceBatch(std::vector<std::pair<std::filesystem::path, std::string>> files,
                           WriteDone done = {});
// Removes the file, after every write queued for it before.
void QueueFileRemove(const std::filesystem::path& file, WriteDone done = {});

// The same, waiting for the outcome (the caller's answer depends on it): at once on this thread
// when nothing is queued for the file, else behind what is, so no file's writes change order.
bool ReplaceFileInOrder(const std::filesystem::path& file, std::string bytes);
bool RemoveFileInOrder(const std::filesystem::path& file);

// What the file will hold once its queued writes are done; null when none is queued for it.
const QueuedFile* QueuedFileState(const std::filesystem::path& file);

// How many queued writes have failed since the program started; counted on the writer thread, so
// a caller that waited for the writes reads their failures too.
std::size_t FailedQueuedWrites();
