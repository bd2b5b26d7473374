// The index of the account files by their names in lower case.
#include "server/world/account_file_index.h"

#include <map>
#include <string>
#include <system_error>

#include "common/ascii_case.h"
#include "common/program_folder.h"

namespace {

// Finds the account file of a login without regard to case, through one map in memory that all
// lookups share. The first lookup fills it from the folder. Later ones read the folder again only
// when the name is not found, or its file is gone, and the folder's change time has moved. The two
// Note functions enter the server's own changes at once.
struct Index {
    std::filesystem::path folder;
    std::filesystem::file_time_type readAt{};  // the folder's change time when it was read
    std::map<std::string, std::string> names;  // name in lower case -> name on disk
};

Index index;

std::string Lowered(std::string_view text) {
    std::string lowered(text);
    for (char& c : lowered) {
        c = LowerAscii(c);
    }
    return lowered;
}

std::filesystem::file_time_type ChangedAt(const std::filesystem::path& folder) {
    std::error_code error;
    return std::filesystem::last_write_time(folder, error);
}

// Of names that differ only in case the smaller in byte order stays, in whatever order the folder
// lists them: of Hero.ini and HERO.ini it is HERO.ini.
void Add(const std::string& name) {
    const std::string key = Lowered(name);
    const auto found = index.names.find(key);
    if (found == index.names.end() || name < found->second) {
        index.names[key] = name;
    }
}

void Read(const std::filesystem::path& folder) {
    index.folder = folder;
    // Taken before the listing, so that a change made during the listing shows as a newer folder
    // time.
    index.readAt = ChangedAt(folder);
    index.names.clear();
    std::error_code error;
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end;
         it.increment(error)) {
        std::error_code typeError;
        if (it->is_regular_file(typeError)) {
            Add(it->path().filename().string());
        }
    }
}

}  // namespace

std::filesystem::path IndexedAccountFile(std::string_view login) {
    const std::filesystem::path folder = PathInProgramFolder("accounts");
    const std::string name = std::string(login) + ".ini";
    if (index.folder != folder) {
        Read(folder);
    }
    auto found = index.names.find(Lowered(name));
    // Another hand may have put the file in, renamed it or taken it away since the folder was read.
    std::error_code error;
    const bool stale = found == index.names.end() ||
                       !std::filesystem::is_regular_file(folder / found->second, error);
    // With an unchanged folder time a new reading would show the same names, so a login without a
    // file does not cost a listing each time.
    if (stale && ChangedAt(folder) != index.readAt) {
        Read(folder);
        found = index.names.find(Lowered(name));
    }
    return folder / (found == index.names.end() ? name : found->second);
}

void NoteAccountFileMade(const std::filesystem::path& file) {
    if (file.parent_path() == index.folder) {
        Add(file.filename().string());
    }
}

void NoteAccountFileRemoved(const std::filesystem::path& file) {
    if (file.parent_path() == index.folder) {
        const auto found = index.names.find(Lowered(file.filename().string()));
        // Removing Hero.ini must not drop an entry that stands for HERO.ini.
        if (found != index.names.end() && found->second == file.filename().string()) {
            index.names.erase(found);
        }
    }
}
