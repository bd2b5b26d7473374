// The server's folder as a fuzz input left it: each file it wrote must read back with the server's
// own reader; then the folder is put back as it was before the input.
#pragma once

#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <system_error>
#include <unordered_set>

#include "common/atomic_file.h"
#include "common/ini_file.h"
#include "server/world/account_files.h"
#include "server/world/ban_list.h"
#include "server/world/map_files.h"
#include "server/world/passwords.h"
#include "server/world/world.h"

// Every file under the folder, by its path relative to it: its bytes and when it was written.
struct ServerFile {
    std::string bytes;
    std::filesystem::file_time_type written;
};
using ServerFiles = std::map<std::string, ServerFile>;

// The files as they stand; a file written at the same time as in known is taken from there.
inline ServerFiles ReadServerFiles(const std::filesystem::path& folder,
                                   const ServerFiles* known = nullptr) {
    ServerFiles files;
    std::error_code error;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder, error)) {
        if (!entry.is_regular_file(error)) {
            continue;
        }
        const std::string name = entry.path().string().substr(folder.string().size() + 1);
        const auto written = entry.last_write_time(error);
        if (known != nullptr) {
            const auto old = known->find(name);
            if (old != known->end() && old->second.written == written) {
                files[name] = old->second;
                continue;
            }
        }
        files[name] = {ReadWholeFile(entry.path()).value_or(""), written};
    }
    return files;
}

using FileCheckFailure = std::function<void(const std::string& what)>;

inline void CheckWrittenFile(const std::string& name, const std::string& bytes,
                             const FileCheckFailure& fail) {
    const std::filesystem::path path(name);
    const std::string folder = path.parent_path().string();
    const std::string file = path.filename().string();
    if (path.extension() == ".tmp" || file == "chartemp.txt") {
        fail("a temporary file left behind: " + name);
    } else if (folder == "maps") {
        int map = 0;
        const bool numbered =
            file.starts_with("map") && file.ends_with(".dat") &&
            std::from_chars(file.data() + 3, file.data() + file.size() - 4, map).ptr ==
                file.data() + file.size() - 4;
        if (!numbered || map < 1 || map > MapCount) {
            fail("a map file of no map: " + name);
        }
        if (bytes.size() != MapFileSize) {
            fail("a map file of " + std::to_string(bytes.size()) + " bytes: " + name);
        }
        MapRecord record;
        DecodeMap(bytes, record);
        const MapFileImage image = EncodeMap(record);
        if (std::string(image.begin(), image.end()) != bytes) {
            fail("a map file that does not read back as written: " + name);
        }
    } else if (folder == "accounts" && path.extension() == ".ini") {
        AccountRecord account;
        ReadAccountText(bytes, account);
        const auto named = AccountFilePath(account.Login.Trimmed());
        if (!named || named->filename() != path.filename()) {
            fail("an account file whose login names another file: " + name);
        }
        if (!IsPasswordHash(account.Password)) {
            fail("an account file without a password hash: " + name);
        }
    } else if (file == "banlist.txt") {
        for (const BanEntry& ban : ReadBanList()) {
            if (!ban.address.ends_with('.')) {
                fail("a ban of no address range: " + ban.address);
            }
        }
    } else if (path.extension() == ".ini") {
        if (IniDocument::Parse(bytes).Text() != bytes) {
            fail("an INI file that changes when read and written again: " + name);
        }
    }
}

// The names under a folder that were written, made, moved or removed since the last Take, from
// the kernel's notices: a fuzz input touches a few files, and walking the whole folder after each
// one would cost more than most inputs do.
class FolderChanges {
  public:
    explicit FolderChanges(const std::filesystem::path& folder)
        : folder_(folder), notices_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
        WatchTree(folder_, "");
    }
    ~FolderChanges() {
        if (notices_ >= 0) {
            ::close(notices_);
        }
    }
    FolderChanges(const FolderChanges&) = delete;
    FolderChanges& operator=(const FolderChanges&) = delete;

    // The names (relative to the folder) changed since the last call; nothing when the notices
    // cannot tell (none to be had, some lost, or a folder made), and the whole folder must be seen.
    std::optional<std::set<std::string>> Take() {
        std::set<std::string> names;
        bool whole = notices_ < 0;
        alignas(inotify_event) char buffer[16384];
        while (notices_ >= 0) {
            const ssize_t got = ::read(notices_, buffer, sizeof buffer);
            if (got <= 0) {
                if (got < 0 && errno == EINTR) {
                    continue;
                }
                break;
            }
            for (ssize_t at = 0; at < got;) {
                const auto* notice = reinterpret_cast<const inotify_event*>(buffer + at);
                at += static_cast<ssize_t>(sizeof(inotify_event) + notice->len);
                const auto folder = folders_.find(notice->wd);
                if ((notice->mask & IN_Q_OVERFLOW) != 0 || folder == folders_.end()) {
                    whole = true;
                    continue;
                }
                if ((notice->mask & IN_IGNORED) != 0) {
                    folders_.erase(folder);
                    continue;
                }
                const std::string name = folder->second.empty()
                                             ? std::string(notice->name)
                                             : folder->second + "/" + notice->name;
                if ((notice->mask & IN_ISDIR) != 0) {
                    whole = true;
                    if ((notice->mask & (IN_CREATE | IN_MOVED_TO)) != 0) {
                        WatchTree(folder_ / name, name);
                    }
                    continue;
                }
                names.insert(name);
            }
        }
        if (whole) {
            return std::nullopt;
        }
        return names;
    }

  private:
    void WatchTree(const std::filesystem::path& path, const std::string& relative) {
        if (notices_ < 0) {
            return;
        }
        const int watch = inotify_add_watch(notices_, path.c_str(),
                                            IN_CLOSE_WRITE | IN_MODIFY | IN_CREATE | IN_DELETE |
                                                IN_MOVED_FROM | IN_MOVED_TO | IN_ONLYDIR);
        if (watch < 0) {
            return;
        }
        folders_[watch] = relative;
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator(path, error)) {
            if (entry.is_directory(error) && !entry.is_symlink(error)) {
                const std::string name = entry.path().filename().string();
                WatchTree(entry.path(), relative.empty() ? name : relative + "/" + name);
            }
        }
    }

    std::filesystem::path folder_;
    int notices_;
    std::map<int, std::string> folders_;  // each watched folder, relative to the top one
};

// Checks every file that differs from the base, then makes the folder the base again. A file
// written again with bytes already checked under its name (a player who leaves twice the same way)
// is not checked again. Only the names the changes report are looked at; when they cannot tell,
// the whole folder is walked, and the base learns when its files were put back, so that the next
// walk reads only the files written since.
inline void CheckAndRestoreFiles(const std::filesystem::path& folder, ServerFiles& base,
                                 const FileCheckFailure& fail, FolderChanges& changes) {
    static std::unordered_set<std::size_t> checked;  // the hashes of name and bytes
    const std::optional<std::set<std::string>> named = changes.Take();
    ServerFiles now;
    if (named) {
        for (const std::string& name : *named) {
            if (auto bytes = ReadWholeFile(folder / name)) {
                now[name] = {std::move(*bytes), {}};
            }
        }
    } else {
        now = ReadServerFiles(folder, &base);
    }
    // Written over in place: between two inputs nothing else has the file open.
    auto putBack = [&](const std::string& name, ServerFile& file) {
        std::ofstream(folder / name, std::ios::binary | std::ios::trunc) << file.bytes;
        if (!named) {
            std::error_code error;
            file.written = std::filesystem::last_write_time(folder / name, error);
        }
    };
    for (const auto& [name, file] : now) {
        const auto old = base.find(name);
        if (!named && old != base.end() && old->second.written == file.written) {
            continue;
        }
        if (old != base.end() && old->second.bytes == file.bytes) {
            if (!named) {
                old->second.written = file.written;
            }
            continue;
        }
        const std::hash<std::string> hash;
        const std::size_t key = hash(name) * 31 ^ hash(file.bytes);
        if (!checked.contains(key)) {
            CheckWrittenFile(name, file.bytes, fail);
            if (checked.size() >= 1'000'000) {
                checked.clear();  // a bound on the memory a long run holds
            }
            checked.insert(key);
        }
        if (old == base.end()) {
            std::filesystem::remove(folder / name);
        } else {
            putBack(name, old->second);
        }
    }
    for (auto& [name, file] : base) {
        if (!now.contains(name) && (!named || named->contains(name))) {
            putBack(name, file);
        }
    }
    changes.Take();  // the notices of the files just put back
}
