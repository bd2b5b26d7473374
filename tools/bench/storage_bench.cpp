// Times the server's storage against its goals, beside the time the same bytes take to read or
// write plainly: loading 1000 maps and full catalogues, saving 70 players with full inventories
// (the game loop's part of it, and the whole until the disk has it), and one password check. Runs
// in a temporary folder; exits 1 when a goal is missed.
#include <fcntl.h>
#include <sodium.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "common/atomic_file.h"
#include "common/background_work.h"
#include "common/ini_file.h"
#include "common/program_folder.h"
#include "server/connections/slot_transport.h"
#include "server/world/account_files.h"
#include "server/world/catalogue_files.h"
#include "server/world/map_files.h"
#include "server/world/table_resets.h"
#include "server/world/world.h"

namespace {

// Fills the server's global tables with large made-up records, writes them out through the
// server's own functions, then times those functions beside plain reads and writes of the same
// files. The steps in main depend on each other: the world must be written before it can be
// loaded, and the accounts must be saved before their files serve as the plain-write bytes, the
// key list and the password check. Time produces a median and a worst for each piece of work, and
// Report turns the worst into a verdict that main gathers into the exit code.
constexpr int Runs = 7;

// Stands in for the network: each slot counts as connected and whatever is sent is discarded, so
// accounts can be saved without sockets.
class EveryoneConnected : public SlotTransport {
  public:
    bool IsConnected(int) const override { return true; }
    std::string RemoteAddress(int) const override { return "127.0.0.1"; }
    void Send(int, std::string_view) override {}
    void Close(int) override {}
};

// In milliseconds. Report judges by worst; median is only printed.
struct Timing {
    double median = 0;
    double worst = 0;
};

// Milliseconds of each run of the work; prepare runs untimed before each one.
Timing Time(const std::function<void()>& work, const std::function<void()>& prepare = {}) {
    std::vector<double> runs;
    for (int i = 0; i < Runs; ++i) {
        // An empty std::function tests false, so work that needs no preparation simply omits it.
        if (prepare) {
            prepare();
        }
        const auto start = std::chrono::steady_clock::now();
        work();
        runs.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count());
    }
    std::sort(runs.begin(), runs.end());
    // With 7 sorted runs the median is element 3, the fourth fastest, and the last element is the
    // slowest.
    return {runs[runs.size() / 2], runs.back()};
}

// One run over the goal is enough to miss it, even with a good median. The timings in beside are
// printed for comparison and have no goal of their own.
bool Report(const char* what, Timing ours, double goal,
            const std::vector<std::pair<const char*, Timing>>& beside) {
    const bool met = ours.worst <= goal;
    std::printf("%-44s median %8.2f ms  worst %8.2f ms  goal %6.1f ms  %s\n", what, ours.median,
                ours.worst, goal, met ? "met" : "MISSED");
    for (const auto& [name, timing] : beside) {
        std::printf("  %-42s median %8.2f ms  worst %8.2f ms\n", name, timing.median, timing.worst);
    }
    return met;
}

std::string Text(char c, std::size_t length) {
    return std::string(length, c);
}

void FillWorld() {
    MaxClasses = 9;
    // The table is sized before it is filled. Classes count from 0 to MaxClasses inclusive, so 9
    // gives ten entries, while the other catalogues start at 1.
    Classes.Resize(MaxClasses);
    for (int c = 0; c <= MaxClasses; ++c) {
        Classes[c] = {
            NameText("Class " + std::to_string(c)), static_cast<Integer>(c), 10, 11, 12, 13};
    }
    for (int n = 1; n <= 255; ++n) {
        // At n = 255 this is 28305, which still fits a signed 16-bit number.
        const auto small = static_cast<Integer>(n * 111);
        Items[n] = {NameText(Text('i', 20)), small, ItemTypeWeapon, small, small, small};
        Npcs[n] = {NameText(Text('n', 20)),
                   SayText(Text('s', 255)),
                   small,
                   100000 + n,
                   4,
                   static_cast<Byte>(n),
                   small,
                   static_cast<Byte>(n),
                   small,
                   250,
                   251,
                   252,
                   253};
        ShopEntry& shop = Shops[n];
        shop = {NameText(Text('h', 20)), SayText(Text('j', 255)), SayText(Text('l', 255)), 1, {}};
        for (int t = 1; t <= TradeLineCount; ++t) {
            shop.TradeItem[t] = {n, 1000000 + t, 255 - n, -1000000 - t};
        }
        Spells[n] = {NameText(Text('p', 20)), 5, 50, SpellTypeGiveItem, small, small, small};
    }
    for (int m = 1; m <= MapCount; ++m) {
        MapRecord& map = Maps[m];
        map.Name = "Map " + std::to_string(m);
        map.MapVersion = m;
        // Stays within 1 to 1000: map 1 points to 2, map 999 to 1000, and map 1000 wraps round to
        // 1.
        map.Up = static_cast<Integer>(m % 1000 + 1);
        for (int x = 0; x < MapWidth; ++x) {
            for (int y = 0; y < MapHeight; ++y) {
                map.Tile[x][y] = {static_cast<Integer>(x + y), 2, 3, 4, TileWarp, 5, 6, 7};
            }
        }
        map.Npc[1] = 1;
    }
}

void WriteWorld() {
    WriteAllClasses();
    WriteAllItems();
    WriteAllNpcs();
    WriteAllShops();
    WriteAllSpells();
    for (int m = 1; m <= MapCount; ++m) {
        WriteMapFile(m);
    }
}

// Runs untimed before each timed load, so that maps, items, NPCs, shops and spells are read into
// reset tables and not over the previous run's records.
void ClearWorld() {
    ResetMapTable();
    ResetItemTable();
    ResetNpcTable();
    ResetShopTable();
    ResetSpellTable();
}

void LoadWorld() {
    LoadClassTable();
    LoadMapTable();
    LoadItemTable();
    LoadNpcTable();
    LoadShopTable();
    LoadSpellTable();
}

// Lists the five catalogue files and one file per map, the set that LoadWorld is compared against.
// WriteWorld must have run first, since main asks for each file's size and
// std::filesystem::file_size throws when a file is absent.
std::vector<std::filesystem::path> WorldFiles() {
    std::vector<std::filesystem::path> files;
    for (const char* name : {"data/classes.ini", "data/items.ini", "data/npcs.ini",
                             "data/shops.ini", "data/spells.ini"}) {
        files.push_back(PathInProgramFolder(name));
    }
    for (int m = 1; m <= MapCount; ++m) {
        files.push_back(MapFilePath(m));
    }
    return files;
}

// Creates the accounts, then fills their characters in memory only; the full inventories reach the
// files when main calls SaveOnlineAccounts. The login and password of slot 1 are used again by the
// password check.
void FillAccounts() {
    for (int slot = 1; slot <= SlotCount; ++slot) {
        CreateAccount(slot, "Player" + std::to_string(slot), "password" + std::to_string(slot));
        AccountRecord& account = Accounts[slot];
        account.InGame = true;
        account.CharNum = 1;
        for (int c = 1; c <= CharsPerAccount; ++c) {
            CharacterRecord& ch = account.Chars[c];
            // Slot 7, character 2 becomes "Character72"; names stay distinct while c is below 10.
            ch.Name = "Character" + std::to_string(slot * 10 + c);
            ch.Level = 99;
            ch.Exp = 123456789;
            ch.HP = ch.MP = ch.SP = 1000000;
            for (int i = 1; i <= InventorySize; ++i) {
                // 2000000000 is ten digits long and still below the signed 32-bit limit of
                // 2147483647.
                ch.Inv[i] = {static_cast<Byte>(i), 2000000000, 30000};
            }
            for (int s = 1; s <= SpellSlotCount; ++s) {
                ch.Spell[s] = static_cast<Byte>(200 + s);
            }
        }
    }
}

// Without sync the bytes may still be only in the kernel's cache on return; with it, fsync waits
// until the file has been passed to storage. The difference between the two timings is the cost of
// syncing.
void PlainWrite(const std::filesystem::path& file, const std::string& bytes, bool sync) {
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) {
        return;
    }
    if (::write(fd, bytes.data(), bytes.size()) < 0) {
        std::perror("write");
    }
    if (sync) {
        ::fsync(fd);
    }
    ::close(fd);
}

}  // namespace

int main() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "storage-bench-XXXXXX").string();
    // mkdtemp replaces the six X's inside the string itself, so the folder's name can be taken
    // from pattern only after this call. Failure exits with 2, apart from the 1 of a missed goal.
    if (::mkdtemp(pattern.data()) == nullptr) {
        std::perror("mkdtemp");
        return 2;
    }
    const std::filesystem::path folder = pattern;
    // Comes before anything is written, so that the server's relative paths resolve inside the
    // temporary folder.
    SetProgramFolder(folder);
    for (const char* name : {"data", "maps", "accounts", "plain"}) {
        std::filesystem::create_directories(folder / name);
    }
    std::printf("Storage benchmark in %s (%d runs each)\n\n", folder.c_str(), Runs);
    bool allMet = true;

    // Loading the world.
    FillWorld();
    WriteWorld();
    const auto files = WorldFiles();
    std::size_t worldBytes = 0;
    for (const auto& file : files) {
        worldBytes += std::filesystem::file_size(file);
    }
    const Timing load = Time(LoadWorld, ClearWorld);
    // The same files were written and loaded moments before, so they normally come from the
    // kernel's cache here.
    const Timing readWorld = Time([&files] {
        for (const auto& file : files) {
            ReadWholeFile(file);
        }
    });
    std::printf("world: %zu files, %zu bytes\n", files.size(), worldBytes);
    // The &= evaluates Report each time; a short-circuiting && would leave out the later results
    // after the first miss.
    allMet &= Report("load 1000 maps and full catalogues", load, 300,
                     {{"read the same files whole", readWorld}});

    // Saving the players in the world.
    EveryoneConnected transport;
    // The server's code now holds a pointer to this local object, so it has to be taken out again
    // before main returns.
    InstallSlotTransport(&transport);
    FillAccounts();
    SaveOnlineAccounts();
    // Saving leaves work to the background writer, so the files are read only after that work is
    // finished.
    FinishBackgroundWork();
    std::vector<std::string> images;
    std::size_t accountBytes = 0;
    for (int slot = 1; slot <= SlotCount; ++slot) {
        images.push_back(*ReadWholeFile(*AccountFilePath(Accounts[slot].Login.Trimmed())));
        accountBytes += images.back().size();
    }
    // The autosave makes one player's file at each turn of the loop and queues it; the writer
    // thread stores and syncs them. The longest turn is what the loop feels.
    std::vector<double> longestTurns;
    // Measures only the queueing. The untimed preparation empties the writer's queue, so a run
    // does not start with the previous run's files still waiting. As a side effect each run adds
    // its slowest single call to longestTurns.
    const Timing saveOnLoop = Time(
        [&longestTurns] {
            double longest = 0;
            for (int slot = 1; slot <= SlotCount; ++slot) {
                const auto start = std::chrono::steady_clock::now();
                QueueAccountSave(slot);
                longest = std::max(longest, std::chrono::duration<double, std::milli>(
                                                std::chrono::steady_clock::now() - start)
                                                .count());
            }
            longestTurns.push_back(longest);
        },
        [] { FinishBackgroundWork(); });
    std::sort(longestTurns.begin(), longestTurns.end());
    // Built by hand from one maximum per run: with 70 slots, worst is the slowest of 7 x 70 = 490
    // calls, and median is the middle one of the seven maxima.
    const Timing longestTurn{longestTurns[longestTurns.size() / 2], longestTurns.back()};
    // Here the wait for the writer is inside the timed work, so the figure covers the whole save
    // and not just the queueing.
    const Timing save = Time([] {
        SaveOnlineAccounts();
        FinishBackgroundWork();
    });
    // Each run overwrites the same numbered files in "plain", away from the account files that the
    // other timings still read.
    const auto plainWrites = [&images, &folder](bool sync) {
        for (std::size_t i = 0; i < images.size(); ++i) {
            PlainWrite(folder / "plain" / (std::to_string(i) + ".ini"), images[i], sync);
        }
    };
    const Timing writeSame = Time([&] { plainWrites(false); });
    const Timing writeSynced = Time([&] { plainWrites(true); });
    // Reads the old file and builds the new text but throws the result away, which separates the
    // cost of encoding from that of writing.
    const Timing encodeOnly = Time([] {
        for (int slot = 1; slot <= SlotCount; ++slot) {
            const auto path = *AccountFilePath(Accounts[slot].Login.Trimmed());
            AccountFileText(Accounts[slot], *ReadWholeFile(path));
        }
    });
    std::printf("\naccounts: %d files, %zu bytes\n", SlotCount, accountBytes);
    allMet &= Report("autosave: longest turn of the loop", longestTurn, 2,
                     {{"the loop's turns for all 70 together", saveOnLoop}});
    allMet &= Report("save 70 accounts with full inventories", save, 50,
                     {{"encode only (read old, set keys, text)", encodeOnly},
                      {"write the same bytes, no sync", writeSame},
                      {"write the same bytes, fsync each", writeSynced}});

    // The naive form, one whole-file rewrite per key, for one account only.
    const auto naiveFile = folder / "plain" / "naive.ini";
    const IniDocument model = IniDocument::Parse(images[0]);
    std::vector<std::pair<std::string, std::string>> keys;
    std::string section;
    for (std::string_view line : TextLines(images[0])) {
        if (line.starts_with("[")) {
            // Drops the brackets: a header of 7 characters gives the 5 between them. The name then
            // applies to each key until the next header.
            section = std::string(line.substr(1, line.size() - 2));
        } else if (const auto equals = line.find('='); equals != std::string_view::npos) {
            // Cuts at the first '=', so a value may contain that sign itself.
            keys.emplace_back(section, std::string(line.substr(0, equals)));
        }
    }
    const auto naiveStart = std::chrono::steady_clock::now();
    // The file starts out absent and grows with each key. This is timed once, outside Time, and
    // does not count towards the goals.
    for (const auto& [sectionName, key] : keys) {
        WriteIniValue(naiveFile, sectionName, key, model.Get(sectionName, key));
    }
    const double naive =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - naiveStart)
            .count();
    std::printf("  %-42s %8.2f ms for ONE account (%zu keys)\n", "naive: a file rewrite per key",
                naive, keys.size());

    // One password check.
    const Timing check = Time([] { PasswordMatches("Player1", "password1"); });
    const std::string stored = Accounts[1].Password;
    const Timing verifyOnly = Time([&stored] {
        // crypto_pwhash_str_verify returns 0 on a match, and sodium_init may be called repeatedly,
        // being negative only on failure. The text is in upper case, unlike the "password1" given
        // at creation, and 9 is its length without the closing zero. A mismatch is printed but
        // does not stop the timing.
        if (sodium_init() < 0 || crypto_pwhash_str_verify(stored.c_str(), "PASSWORD1", 9) != 0) {
            std::puts("the stored hash did not verify");
        }
    });
    const auto accountFile = *AccountFilePath("Player1");
    const Timing readAccount = Time([&accountFile] { ReadWholeFile(accountFile); });
    std::printf("\n");
    allMet &= Report(
        "one password check (file and Argon2id)", check, 25,
        {{"Argon2id verify alone", verifyOnly}, {"read the account file alone", readAccount}});

    InstallSlotTransport(nullptr);
    std::error_code error;
    // The error_code form does not throw on a file system error, so a failed clean-up cannot hide
    // the benchmark's result.
    std::filesystem::remove_all(folder, error);
    std::printf("\n%s\n", allMet ? "All goals met." : "A goal was missed.");
    return allMet ? 0 : 1;
}
