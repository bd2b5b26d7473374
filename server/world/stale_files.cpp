// Finding and removing the temporary files of interrupted saves.
#include "server/world/stale_files.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

#include "common/fixed_text.h"
#include "common/game_constants.h"
#include "common/program_folder.h"
#include "server/world/account_files.h"
#include "server/world/catalogue_files.h"
#include "server/world/map_files.h"

namespace {

namespace fs = std::filesystem;

// Clears out leftovers of cut-short saves by working backwards from names. RemoveIn walks one
// folder, strips the temporary suffix and asks that folder's predicate whether the rest is a name
// the server writes there; a file goes only when the answer is yes. RemoveStaleTemporaryFiles
// pairs each folder with its predicate and adds up the three counts.
constexpr std::string_view TemporarySuffix = ".tmp";
constexpr std::string_view CharListName = "charlist.txt";

bool IsDataFile(std::string_view name) {
    const auto paths = DataFilePaths();
    return std::any_of(paths.begin(), paths.end(),
                       [name](const fs::path& path) { return path.filename() == name; });
}

// map<N>.dat for a map of the world, N written as the map writer writes it.
bool IsMapFile(std::string_view name) {
    constexpr std::string_view Prefix = "map";
    constexpr std::string_view Suffix = ".dat";
    if (!name.starts_with(Prefix) || !name.ends_with(Suffix)) {
        return false;
    }
    const std::string_view digits =
        name.substr(Prefix.size(), name.size() - Prefix.size() - Suffix.size());
    // The limit of four digits also keeps std::stoi below from throwing on a number too large for
    // an int.
    if (digits.empty() || digits.size() > 4 ||
        !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return false;
    }
    const int map = std::stoi(std::string(digits));
    // "map12.dat" gives 12, which must be in range and spell the same name again; a number padded
    // differently from the writer's form fails the comparison.
    return map >= 1 && map <= MapCount && MapFilePath(map).filename() == name;
}

// <login>.ini for a login that names an account file, or the character-name list.
bool IsAccountsFile(std::string_view name) {
    constexpr std::string_view Suffix = ".ini";
    if (name == CharListName) {
        return true;
    }
    if (!name.ends_with(Suffix)) {
        return false;
    }
    const std::string_view login = name.substr(0, name.size() - Suffix.size());
    return NamesAccountFile(login) && TrimBlanks(login) == login;
}

int RemoveIn(const char* folderName, bool (*writtenThere)(std::string_view)) {
    const fs::path folder = PathInProgramFolder(folderName);
    int removed = 0;
    std::error_code error;
    // A folder that cannot be opened sets error and counts as 0; a failed increment ends the walk,
    // keeping the count so far.
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        const std::string name = it->path().filename().string();
        std::error_code statusError;
        // The suffix test comes first because the substr below relies on it. symlink_status does
        // not follow links, so a link with a matching name is left alone.
        if (!name.ends_with(TemporarySuffix) ||
            it->symlink_status(statusError).type() != fs::file_type::regular ||
            !writtenThere(std::string_view(name).substr(0, name.size() - TemporarySuffix.size()))) {
            continue;
        }
        std::error_code removeError;
        // A file that cannot be removed is skipped without being counted, and the walk goes on.
        if (fs::remove(it->path(), removeError)) {
            ++removed;
        }
    }
    return removed;
}

}  // namespace

int RemoveStaleTemporaryFiles() {
    return RemoveIn("data", IsDataFile) + RemoveIn("maps", IsMapFile) +
           RemoveIn("accounts", IsAccountsFile);
}
