// Whole-file reads, and replacement through a temporary file and a rename.
#include "common/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <set>
#include <system_error>

namespace {

// Replaces files so that a reader finds either the old contents or the new, and also reads whole
// files and appends lines. Each replacement is a job that Run takes through write, flush and
// rename; all temporaries are written and closed before the first rename. A failed job is marked
// and skipped by the later steps while the others go on. Single replacements and FileReplaceBatch
// share this path.
struct Job {
    std::filesystem::path file;
    std::filesystem::path temporary;
    // Only a view: the caller's bytes must outlive Run.
    std::string_view bytes;
    // -1 whenever no descriptor is open, which keeps Abandon from closing one twice.
    int fd = -1;
    bool ok = true;
};

// One write may take only part of the bytes, so the loop goes on with the rest until none are
// left.
bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            // A signal arrived before anything was written; the same bytes are tried again.
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

// Gives up one job: closes its descriptor if open, removes the temporary file and leaves the
// target as it was.
void Abandon(Job& job) {
    if (job.fd >= 0) {
        ::close(job.fd);
        job.fd = -1;
    }
    ::unlink(job.temporary.c_str());
    job.ok = false;
}

void WriteTemporary(Job& job) {
    job.fd = ::open(job.temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    // Nothing was opened, so there is nothing to close or remove.
    if (job.fd < 0) {
        job.ok = false;
        return;
    }
    if (!WriteAll(job.fd, job.bytes)) {
        Abandon(job);
    }
}

void FlushTemporary(Job& job, FileSync sync) {
    if (!job.ok) {
        return;
    }
    // The data must reach the disk before the rename, or a power cut could leave the new name on
    // incomplete contents.
    if (sync == FileSync::Durable && ::fsync(job.fd) != 0) {
        Abandon(job);
        return;
    }
    const int closed = ::close(job.fd);
    // Cleared even when close failed, since the descriptor must not be closed again.
    job.fd = -1;
    if (closed != 0) {
        Abandon(job);
    }
}

void RenameOver(Job& job) {
    if (job.ok && ::rename(job.temporary.c_str(), job.file.c_str()) != 0) {
        Abandon(job);
    }
}

// The rename itself lives in the folder; without this a power cut may forget it.
void SyncFolder(const std::filesystem::path& folder) {
    const int fd =
        ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // A folder that cannot be opened is passed over: the files are already in place, and the
    // result stays true.
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// The suffix follows the full name, so map7.map gives map7.map.tmp. Staying in the same folder
// keeps the rename within one file system.
std::filesystem::path TemporaryFor(const std::filesystem::path& file) {
    std::filesystem::path temporary = file;
    temporary += ".tmp";
    return temporary;
}

bool Run(std::vector<Job>& jobs, FileSync sync) {
#ifdef VELMAR_FUZZ_UNSYNCED_FILES
    sync = FileSync::Unsynced;  // the fuzz build never waits for the disk
#endif
    for (Job& job : jobs) {
        WriteTemporary(job);
    }
    if (sync == FileSync::Durable && jobs.size() > 1) {
        // Start every file's writeback first, so the disk takes them together rather than one
        // fsync at a time.
        for (Job& job : jobs) {
            if (job.ok) {
                ::sync_file_range(job.fd, 0, 0, SYNC_FILE_RANGE_WRITE);
            }
        }
    }
    for (Job& job : jobs) {
        FlushTemporary(job, sync);
    }
    // A set, so that several files in one folder cost a single folder sync.
    std::set<std::filesystem::path> folders;
    bool allStored = true;
    for (Job& job : jobs) {
        RenameOver(job);
        // One failure makes the result false but does not undo or stop the other files.
        allStored = allStored && job.ok;
        if (job.ok) {
            folders.insert(job.file.parent_path());
        }
    }
    if (sync == FileSync::Durable) {
        for (const auto& folder : folders) {
            SyncFolder(folder);
        }
    }
    return allStored;
}

}  // namespace

std::optional<std::string> ReadWholeFile(const std::filesystem::path& file) {
    // O_NONBLOCK keeps the open from waiting on a pipe with no writer; the regular-file test below
    // then turns it away.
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
            // The spare byte added above lets an unchanged file end without growing: 2924 bytes
            // leave room for one more, and the next read returns 0. Only a file that grew doubles
            // the buffer.
            if (used == bytes->size()) {
                bytes->resize(2 * bytes->size());
            }
            const ssize_t got = ::read(fd, bytes->data() + used, bytes->size() - used);
            if (got < 0 && errno == EINTR) {
                continue;
            }
            if (got < 0) {
                // A read error discards what was read, so callers never get part of a file.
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

// The lines are views into the text, which must outlive them.
std::vector<std::string_view> TextLines(std::string_view text) {
    std::vector<std::string_view> lines;
    ForEachTextLine(text, [&lines](std::string_view line) { lines.push_back(line); });
    return lines;
}

bool RegularFileExists(const std::filesystem::path& file) {
    // With an error code given, a missing or unreachable file yields false instead of an
    // exception.
    std::error_code error;
    return std::filesystem::is_regular_file(file, error);
}

bool ReplaceFile(const std::filesystem::path& file, std::string_view bytes, FileSync sync) {
    return ReplaceFileThrough(file, TemporaryFor(file), bytes, sync);
}

// The temporary path must be on the target's file system, because rename cannot cross to another.
bool ReplaceFileThrough(const std::filesystem::path& file, const std::filesystem::path& temporary,
                        std::string_view bytes, FileSync sync) {
    std::vector<Job> jobs(1);
    jobs[0].file = file;
    jobs[0].temporary = temporary;
    jobs[0].bytes = bytes;
    return Run(jobs, sync);
}

void FileReplaceBatch::Add(const std::filesystem::path& file, std::string bytes) {
    // A second Add for the same path replaces the earlier bytes, as two jobs would share one
    // temporary file. Paths are compared as written.
    for (Pending& pending : pending_) {
        if (pending.file == file) {
            pending.bytes = std::move(bytes);
            return;
        }
    }
    pending_.push_back({file, std::move(bytes)});
}

bool FileReplaceBatch::Commit(FileSync sync) {
    std::vector<Job> jobs(pending_.size());
    for (std::size_t i = 0; i < pending_.size(); ++i) {
        jobs[i].file = pending_[i].file;
        jobs[i].temporary = TemporaryFor(pending_[i].file);
        jobs[i].bytes = pending_[i].bytes;
    }
    const bool allStored = Run(jobs, sync);
    // Cleared only after Run, whose jobs view these bytes. Failed files are dropped too, so a
    // retry must add them again.
    pending_.clear();
    return allStored;
}

bool AppendLine(const std::filesystem::path& file, std::string_view text) {
    std::string line;
    {
        std::ifstream in(file, std::ios::binary | std::ios::ate);
        // A missing or empty file needs no line break first. Otherwise the last byte decides:
        // "abc" without an ending, then "def", becomes "abc", a line break and "def".
        if (in && in.tellg() > 0) {
            in.seekg(-1, std::ios::end);
            if (in.get() != '\n') {
                line = "\r\n";
            }
        }
    }
    line.append(text);
    line.append("\r\n");
    std::ofstream out(file, std::ios::binary | std::ios::app);
    out.write(line.data(), static_cast<std::streamsize>(line.size()));
    // Flushed before the stream is tested, so that a failed write shows in the result.
    out.flush();
    return static_cast<bool>(out);
}
