// Whole-file reads, crash-safe whole-file replacement, and line appends.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

// The file's bytes; empty when it is missing, is not a regular file or cannot be read.
std::optional<std::string> ReadWholeFile(const std::filesystem::path& file);

// The lines of a text, each without its line feed and a carriage return before it; a last line
// without a line end counts, an empty text has none.
std::vector<std::string_view> TextLines(std::string_view text);
// Cuts the first of those lines off a text that is not empty.
inline std::string_view CutLine(std::string_view& text) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    if (!line.empty() && line.back() == '\r') {
        line.remove_suffix(1);
    }
    return line;
}
// The same lines, handed one by one to use(line).
template <typename Use>
void ForEachTextLine(std::string_view text, const Use& use) {
    while (!text.empty()) {
        use(CutLine(text));
    }
}

// True when the path names an existing regular file (folders do not count).
bool RegularFileExists(const std::filesystem::path& file);

enum class FileSync {
    Durable,   // flushed to the disk before the rename, so a power cut keeps old or new
    Unsynced,  // renamed without waiting for the disk: only a crash of the program is covered
};

// Every routine below that changes a file answers false when it could not, and then, when given
// why, sets it to the reason (the system's error). A durable change that reached the file but not
// the disk (its folder's sync failed) counts as not stored.

// Replaces the file whole: the bytes go to a temporary file beside it (the file's name and
// ".tmp"), are flushed, and that file is renamed over the old one. A crash, a kill or a full disk
// leaves either the old file or the new one, never a part of either. False when the new bytes
// could not be stored; the old file is then untouched (unless only the folder's sync failed) and
// no temporary file is left.
bool ReplaceFile(const std::filesystem::path& file, std::string_view bytes,
                 FileSync sync = FileSync::Durable, std::error_code* why = nullptr);
// The same with a temporary file of the caller's choice (it must lie in the file's folder).
bool ReplaceFileThrough(const std::filesystem::path& file, const std::filesystem::path& temporary,
                        std::string_view bytes, FileSync sync = FileSync::Durable,
                        std::error_code* why = nullptr);

// Several replacements that wait for the disk once: every temporary file is written first, then
// all are flushed, then each is renamed over its file. Each file on its own still changes only
// by its rename.
class FileReplaceBatch {
  public:
    // A second Add of the same file replaces the first one's bytes.
    void Add(const std::filesystem::path& file, std::string bytes);
    struct Failure {
        std::filesystem::path file;
        std::error_code why;
    };
    // Replaces every file added; true when all of them were stored, else each file that was not is
    // added to failed when given. The batch is empty afterwards.
    bool Commit(FileSync sync = FileSync::Durable, std::vector<Failure>* failed = nullptr);
    std::size_t Size() const { return pending_.size(); }

  private:
    struct Pending {
        std::filesystem::path file;
        std::string bytes;
    };
    std::vector<Pending> pending_;
};

// One file of a set that changes together: its new bytes, or its removal.
struct FileEdit {
    std::filesystem::path file;
    bool remove = false;
    std::string_view bytes;  // unless removed
};
struct FileEditsOutcome {
    std::error_code why;   // empty when every edit was stored
    bool touched = false;  // a file was renamed over or removed: the disk may hold part of the set
};
// Changes the files together, as far as a file system can: every new file's bytes go to its
// temporary file and are flushed first, and only once all of them are does each file change, by
// its rename or its removal, in the order given; then their folders are flushed. A refusal before
// the first change leaves every file as it was and no temporary file behind.
FileEditsOutcome EditFilesTogether(const std::vector<FileEdit>& edits,
                                   FileSync sync = FileSync::Durable);

// Appends the text and a carriage return and line feed, creating the file when it is missing but
// never its folder. A file whose last line lost its line end (a hand edit, a crash mid-line) first
// gets one, so the new line never runs into the old. Durable: the file is flushed, and its folder
// too when the file was made. False when it could not be written.
bool AppendLine(const std::filesystem::path& file, std::string_view text,
                FileSync sync = FileSync::Durable, std::error_code* why = nullptr);

// Removes the file (not a folder); a missing file counts as removed. Durable: the folder is
// flushed after, so that a power cut does not bring the file back.
bool RemoveFile(const std::filesystem::path& file, FileSync sync = FileSync::Durable,
                std::error_code* why = nullptr);
