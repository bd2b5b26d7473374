// Whole-file reads, replacement through a temporary file and a rename, appends and removals.
#include "common/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <map>
#include <system_error>

namespace {

// Stores files so that a reader finds the old content or the new, by writing a temporary file,
// flushing it and renaming it over the target. One job carries a single file through those steps
// and keeps the first reason it failed; later steps skip a failed job, so its siblings go on.
// Single and batched replacements share one runner, while a set of edits that must change together
// has its own sequence, which stops at the first failure. Reads, line appends and removals work on
// the file directly. Failures travel as errno values and become error codes only on the way out.
struct Job {
    std::filesystem::path file;
    std::filesystem::path temporary;
    std::string_view bytes;
    int fd = -1;
    int error = 0;  // why the file was not stored; 0 while it may still be
    bool Ok() const { return error == 0; }
};

// The fuzz build never waits for the disk.
FileSync Effective(FileSync sync) {
#ifdef VELMAR_FUZZ_UNSYNCED_FILES
    static_cast<void>(sync);
    return FileSync::Unsynced;
#else
    return sync;
#endif
}

// Success leaves why as the caller had it, so only the return value tells whether the call worked.
bool Answer(int error, std::error_code* why) {
    if (error != 0 && why != nullptr) {
        *why = std::error_code(error, std::generic_category());
    }
    return error == 0;
}

// Returns 0 or the errno. A write may take only part of the bytes: if 4096 of 10000 go out, the
// view shrinks to the remaining 5904 and the loop goes on.
int WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return errno;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return 0;
}

// Called with the reason at hand, before close and unlink can change errno.
void Abandon(Job& job, int error) {
    // The descriptor is already closed when a rename fails, or when a flushed file is dropped.
    if (job.fd >= 0) {
        ::close(job.fd);
        job.fd = -1;
    }
    ::unlink(job.temporary.c_str());
    // An error of 0 drops the temporary file without marking the job as failed; EditFilesTogether
    // uses that for edits that were sound but are not carried out.
    job.error = error;
}

void WriteTemporary(Job& job) {
    // Truncation clears what an interrupted earlier run may have left under this name. On success
    // the descriptor stays open, because FlushTemporary needs it for the sync.
    job.fd = ::open(job.temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (job.fd < 0) {
        job.error = errno;
        return;
    }
    if (const int error = WriteAll(job.fd, job.bytes)) {
        Abandon(job, error);
    }
}

void FlushTemporary(Job& job, FileSync sync) {
    if (!job.Ok()) {
        return;
    }
    if (sync == FileSync::Durable && ::fsync(job.fd) != 0) {
        Abandon(job, errno);
        return;
    }
    const int closed = ::close(job.fd);
    // Cleared before the result is looked at, so that Abandon cannot close the same number twice;
    // another thread may have been given it by then.
    job.fd = -1;
    if (closed != 0) {
        Abandon(job, errno);
    }
}

void RenameOver(Job& job) {
    if (job.Ok() && ::rename(job.temporary.c_str(), job.file.c_str()) != 0) {
        Abandon(job, errno);
    }
}

// A rename, a new file or a removal lives in the folder; without this a power cut may forget it.
// The reason when the folder could not be flushed, else 0.
int SyncFolder(const std::filesystem::path& folder) {
    const int fd =
        ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        return errno;
    }
    const int error = ::fsync(fd) == 0 ? 0 : errno;
    ::close(fd);
    return error;
}

// The suffix joins the full name, so map1.map becomes map1.map.tmp in the same folder, and the
// rename stays within one file system.
std::filesystem::path TemporaryFor(const std::filesystem::path& file) {
    std::filesystem::path temporary = file;
    temporary += ".tmp";
    return temporary;
}

// Each phase finishes for all jobs before the next begins. The result is true only when no job
// failed, and each job keeps its own error for the caller.
bool Run(std::vector<Job>& jobs, FileSync sync) {
    sync = Effective(sync);
    for (Job& job : jobs) {
        WriteTemporary(job);
    }
    if (sync == FileSync::Durable && jobs.size() > 1) {
        // Start every file's writeback first, so the disk takes them together rather than one
        // fsync at a time.
        for (Job& job : jobs) {
            // Only a head start: its result is ignored, since the fsync in FlushTemporary is what
            // decides whether the bytes were stored.
            if (job.Ok()) {
                ::sync_file_range(job.fd, 0, 0, SYNC_FILE_RANGE_WRITE);
            }
        }
    }
    for (Job& job : jobs) {
        FlushTemporary(job, sync);
    }
    // Keyed by folder, so ten files in one folder cost one folder sync instead of ten.
    std::map<std::filesystem::path, int> folders;
    for (Job& job : jobs) {
        RenameOver(job);
        if (job.Ok()) {
            folders.emplace(job.file.parent_path(), 0);
        }
    }
    if (sync == FileSync::Durable) {
        for (auto& [folder, error] : folders) {
            error = SyncFolder(folder);
        }
        for (Job& job : jobs) {
            if (job.Ok()) {
                // The new file is already in place here, yet a failed folder sync still makes
                // every job renamed in that folder count as not stored.
                job.error = folders[job.file.parent_path()];
            }
        }
    }
    bool allStored = true;
    for (const Job& job : jobs) {
        allStored = allStored && job.Ok();
    }
    return allStored;
}

}  // namespace

std::optional<std::string> ReadWholeFile(const std::filesystem::path& file) {
    // Without O_NONBLOCK, opening a named pipe that has no writer would hang before the
    // regular-file check below could turn it down.
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        return std::nullopt;
    }
    std::optional<std::string> bytes;
    struct stat status {};
    if (::fstat(fd, &status) == 0 && S_ISREG(status.st_mode)) {
        // The size read first is a guess: a file that grows or shrinks meanwhile is read to its
        // end.
        bytes.emplace(static_cast<std::size_t>(status.st_size) + 1, '\0');
        std::size_t used = 0;
        for (;;) {
            if (used == bytes->size()) {
                bytes->resize(2 * bytes->size());
            }
            const ssize_t got = ::read(fd, bytes->data() + used, bytes->size() - used);
            if (got < 0 && errno == EINTR) {
                continue;
            }
            if (got < 0) {
                bytes.reset();
                break;
            }
            if (got == 0) {
                bytes->resize(used);
                break;
            }
            used += static_cast<std::size_t>(got);
        }
    }
    ::close(fd);
    return bytes;
}

// The views point into the text, which must outlive the returned list.
std::vector<std::string_view> TextLines(std::string_view text) {
    std::vector<std::string_view> lines;
    ForEachTextLine(text, [&lines](std::string_view line) { lines.push_back(line); });
    return lines;
}

bool RegularFileExists(const std::filesystem::path& file) {
    std::error_code error;
    return std::filesystem::is_regular_file(file, error);
}

bool ReplaceFile(const std::filesystem::path& file, std::string_view bytes, FileSync sync,
                 std::error_code* why) {
    return ReplaceFileThrough(file, TemporaryFor(file), bytes, sync, why);
}

bool ReplaceFileThrough(const std::filesystem::path& file, const std::filesystem::path& temporary,
                        std::string_view bytes, FileSync sync, std::error_code* why) {
    std::vector<Job> jobs(1);
    jobs[0].file = file;
    jobs[0].temporary = temporary;
    jobs[0].bytes = bytes;
    Run(jobs, sync);
    return Answer(jobs[0].error, why);
}

void FileReplaceBatch::Add(const std::filesystem::path& file, std::string bytes) {
    for (Pending& pending : pending_) {
        if (pending.file == file) {
            // The entry keeps its first place in the order. Two entries for one file would share
            // one temporary name.
            pending.bytes = std::move(bytes);
            return;
        }
    }
    pending_.push_back({file, std::move(bytes)});
}

bool FileReplaceBatch::Commit(FileSync sync, std::vector<Failure>* failed) {
    std::vector<Job> jobs(pending_.size());
    for (std::size_t i = 0; i < pending_.size(); ++i) {
        jobs[i].file = pending_[i].file;
        jobs[i].temporary = TemporaryFor(pending_[i].file);
        jobs[i].bytes = pending_[i].bytes;
    }
    const bool allStored = Run(jobs, sync);
    // The jobs' byte views dangle from here on; the loop below reads just the path and the error,
    // which each job owns.
    pending_.clear();
    if (failed != nullptr) {
        for (const Job& job : jobs) {
            if (!job.Ok()) {
                failed->push_back({job.file, std::error_code(job.error, std::generic_category())});
            }
        }
    }
    return allStored;
}

FileEditsOutcome EditFilesTogether(const std::vector<FileEdit>& edits, FileSync sync) {
    sync = Effective(sync);
    std::vector<Job> jobs(edits.size());
    int error = 0;
    // Nothing visible changes in this loop: it only prepares temporary files, and removals wait
    // for the second pass.
    for (std::size_t i = 0; i < edits.size(); ++i) {
        jobs[i].file = edits[i].file;
        if (edits[i].remove) {
            continue;
        }
        jobs[i].temporary = TemporaryFor(edits[i].file);
        jobs[i].bytes = edits[i].bytes;
        WriteTemporary(jobs[i]);
        FlushTemporary(jobs[i], sync);
        if (!jobs[i].Ok()) {
            error = jobs[i].error;
            break;
        }
    }
    FileEditsOutcome outcome;
    if (error != 0) {
        for (Job& job : jobs) {
            // Edits after the failed one have no temporary name yet, and the failed one has
            // already cleaned up after itself.
            if (!job.temporary.empty() && job.Ok()) {
                Abandon(job, 0);
            }
        }
        outcome.why = std::error_code(error, std::generic_category());
        return outcome;
    }
    std::map<std::filesystem::path, int> folders;
    // Stops at the first failure, so the edits before it stay applied and touched tells the caller
    // so.
    for (std::size_t i = 0; i < edits.size() && error == 0; ++i) {
        Job& job = jobs[i];
        if (edits[i].remove) {
            if (::unlink(job.file.c_str()) != 0 && errno != ENOENT) {
                error = errno;
            }
        } else {
            RenameOver(job);
            error = job.error;
        }
        if (error == 0) {
            outcome.touched = true;
            folders.emplace(job.file.parent_path(), 0);
        }
    }
    // What was not renamed after a failed one goes with its temporary file.
    for (std::size_t i = 0; i < edits.size(); ++i) {
        // A renamed job has no temporary file any more, so this finds only those never reached.
        if (!edits[i].remove && jobs[i].Ok() && RegularFileExists(jobs[i].temporary)) {
            Abandon(jobs[i], 0);
        }
    }
    if (sync == FileSync::Durable) {
        for (const auto& [folder, unused] : folders) {
            // Folders are flushed even after a failed edit, since earlier changes stand; the first
            // error is the one reported.
            if (const int failed = SyncFolder(folder); failed != 0 && error == 0) {
                error = failed;
            }
        }
    }
    if (error != 0) {
        outcome.why = std::error_code(error, std::generic_category());
    }
    return outcome;
}

bool AppendLine(const std::filesystem::path& file, std::string_view text, FileSync sync,
                std::error_code* why) {
    sync = Effective(sync);
    bool made = false;
    // Tried without O_CREAT first, to learn whether this call makes the file and its folder
    // therefore needs a flush. Reading is needed for the look at the last byte.
    int fd = ::open(file.c_str(), O_RDWR | O_APPEND | O_CLOEXEC);
    if (fd < 0 && errno == ENOENT) {
        fd = ::open(file.c_str(), O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
        made = fd >= 0;
    }
    if (fd < 0) {
        return Answer(errno, why);
    }
    std::string line;
    struct stat status {};
    // Starting as a line feed means that an empty file, or one whose last byte cannot be read,
    // gets no extra line end.
    char last = '\n';
    if (::fstat(fd, &status) == 0 && status.st_size > 0 &&
        ::pread(fd, &last, 1, status.st_size - 1) == 1 && last != '\n') {
        line = "\r\n";
    }
    // Built as one buffer: after a file ending in "abc", appending "x" writes CR LF, x, CR LF.
    line.append(text);
    line.append("\r\n");
    int error = WriteAll(fd, line);
    if (error == 0 && sync == FileSync::Durable && ::fsync(fd) != 0) {
        error = errno;
    }
    if (::close(fd) != 0 && error == 0) {
        error = errno;
    }
    if (error == 0 && made && sync == FileSync::Durable) {
        error = SyncFolder(file.parent_path());
    }
    return Answer(error, why);
}

bool RemoveFile(const std::filesystem::path& file, FileSync sync, std::error_code* why) {
    if (::unlink(file.c_str()) != 0) {
        // A missing file returns true at once, with no folder flush.
        return errno == ENOENT || Answer(errno, why);
    }
    return Answer(Effective(sync) == FileSync::Durable ? SyncFolder(file.parent_path()) : 0, why);
}
