// libFuzzer over every request of the server: up to four players connect through the accept
// path, log in, create characters, enter the world and send anything, through the real receive
// path, while the game tick runs between their steps.
//
// The world starts with content made by an administrator's own requests: items of every type,
// NPCs of every behaviour, a shop, spells of every type, and map 1 with a cell of every kind, its
// NPCs and its shop, joined to map 2 on the right.
//
// Input: lines, each ended by "\n" (the last may lack it). The first line gives players 1 to 4,
// one character each: '0' to '4' is the player's access level, the player not connected yet;
// 'a' to 'e' the same levels, the player already in the world on map 1 (entered at start-up
// through the same steps as "E"). Other bytes are taken modulo 5; a missing one is '0'. The
// bytes after the fourth seed the random source. Every later line is one step:
//   '1'..'4' bytes   those bytes arrive from that player, connected first when it is not
//   'E' '1'..'4'     the player goes one stage on toward the world, as its client would: login
//                    with its own account, "usechar" of its character, "needmap" answered "yes"
//   'T'              half a second passes and the timers due run: game tick, respawn, autosave
//   'D' '1'..'4'     the player's peer closes the connection
// Between steps 20 ms pass. Player k owns the account "playerk" (password "secretk") with the
// character "Herok" in its first place, and is given its access level when it logs in.
//
// Checked after every step: a slot whose socket is closed is empty; no connection gets more than
// one alert; every send but the probe's reply ends a message; no table is indexed outside its
// bounds. After every input: each file the server wrote reads back with the server's own reader.
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "common/background_work.h"
#include "common/bounded_table.h"
#include "common/game_constants.h"
#include "common/program_folder.h"
#include "common/ticks.h"
#include "common/wire.h"
#include "server/connections/console_log.h"
#include "server/connections/player_connections.h"
#include "server/connections/slot_tests.h"
#include "server/connections/slot_transport.h"
#include "server/logic/map_seeding.h"
#include "server/logic/random_source.h"
#include "server/logic/world_timers.h"
#include "server/world/account_files.h"
#include "server/world/catalogue_files.h"
#include "server/world/map_files.h"
#include "server/world/slot_accessors.h"
#include "server/world/table_resets.h"
#include "server/world/world.h"
#include "tools/fuzz/fuzz_folder.h"
#include "tools/fuzz/server_files_check.h"

namespace {

constexpr int Players = 4;
constexpr std::int32_t StartTick = 100000;

std::int32_t fuzzNow = StartTick;

[[noreturn]] void Fail(const std::string& what) {
    std::fprintf(stderr, "server_fuzz: %s\n", what.c_str());
    fuzz_folder::Remove();
    std::abort();
}

void Check(bool condition, const char* what) {
    if (!condition) {
        Fail(what);
    }
}

// SERVER_FUZZ_TRACE=1 prints each step and what the server sends, to read what an input does.
const bool trace = std::getenv("SERVER_FUZZ_TRACE") != nullptr;

// SERVER_FUZZ_CAPTURE=<folder> writes what player 1 received in each input to a file there, as
// an input of client_fuzz: a seed corpus of real server talk for the client.
const char* const captureFolder = std::getenv("SERVER_FUZZ_CAPTURE");
std::string captured;
std::array<int, SlotCount + 1> owner{};  // the player on each slot

// A message as text: the separator shown as "|", the end character as "$", at most 100 characters.
std::string Shown(std::string_view bytes) {
    std::string shown;
    for (char c : bytes.substr(0, 100)) {
        shown += c == FieldSeparator ? '|' : c == PacketTerminator ? '$' : c;
    }
    return shown;
}

// The sockets: what is sent is checked and forgotten; each connection counts its alerts, and the
// maps its player stood on when anything was sent are remembered for the reset.
class FuzzTransport : public SlotTransport {
  public:
    bool IsConnected(int slot) const override { return connected_[Index(slot)]; }
    std::string RemoteAddress(int slot) const override { return addresses_[Index(slot)]; }
    void Send(int slot, std::string_view bytes) override {
        Check(connected_[Index(slot)], "sent to a closed socket");
        Check(bytes == " 0 " || bytes == " 1 " || bytes == " 2 " || bytes == " 3 " ||
                  bytes == " 4 " || (!bytes.empty() && bytes.back() == PacketTerminator),
              "a send that does not end a message");
        if (bytes.starts_with(std::string("ALERTMSG") + FieldSeparator)) {
            Check(++alerts_[Index(slot)] == 1, "two alerts on one connection");
        }
        if (trace) {
            std::fprintf(stderr, "  -> %d %s\n", slot, Shown(bytes).c_str());
        }
        if (captureFolder != nullptr && owner[static_cast<std::size_t>(slot)] == 1) {
            captured.append(bytes);
        }
        NoteMaps();
    }
    void Close(int slot) override { connected_[Index(slot)] = false; }

    void Connect(int slot, std::string address) {
        connected_[Index(slot)] = true;
        addresses_[Index(slot)] = std::move(address);
        alerts_[Index(slot)] = 0;
    }
    void Reset() {
        connected_.fill(false);
        alerts_.fill(0);
    }
    // The maps of the players in the world: each may change while a player stands on it.
    void NoteMaps() {
        for (int slot = 1; slot <= Players + 1; ++slot) {
            if (Accounts[slot].InGame && Maps.Contains(GetCharMap(slot))) {
                touchedMaps.insert(GetCharMap(slot));
            }
        }
    }

    std::set<int> touchedMaps;

    struct State {
        std::array<bool, SlotCount + 1> connected{};
        std::array<std::string, SlotCount + 1> addresses{};
        std::array<int, SlotCount + 1> alerts{};
    };
    State Save() const { return {connected_, addresses_, alerts_}; }
    void Load(const State& state) {
        connected_ = state.connected;
        addresses_ = state.addresses;
        alerts_ = state.alerts;
    }

  private:
    static std::size_t Index(int slot) {
        if (slot < 1 || slot > SlotCount) {
            Fail("a transport call for slot " + std::to_string(slot));
        }
        return static_cast<std::size_t>(slot);
    }
    std::array<bool, SlotCount + 1> connected_{};
    std::array<std::string, SlotCount + 1> addresses_{};
    std::array<int, SlotCount + 1> alerts_{};
};

FuzzTransport transport;

// The world as start-up left it, put back before every input.
struct Snapshot {
    BoundedTable<MapRecord, 1, MapCount> maps;
    BoundedTable<DoorState, 1, MapCount> doors;
    BoundedTable<Long, 1, MapCount> occupied;
    BoundedTable<BoundedTable<MapItem, 1, MapItemSlotCount>, 1, MapCount> mapItems;
    BoundedTable<BoundedTable<MapNpc, 1, MapNpcSlotCount>, 1, MapCount> mapNpcs;
    ClassTable classes;
    Byte maxClasses = 0;
    BoundedTable<ItemEntry, 0, ItemCount> items;
    BoundedTable<NpcEntry, 0, NpcCount> npcs;
    BoundedTable<ShopEntry, 1, ShopCount> shops;
    BoundedTable<SpellEntry, 1, SpellCount> spells;
};
Snapshot* snapshot = nullptr;
ServerFiles* baseFiles = nullptr;
FolderChanges* folderChanges = nullptr;

struct Player {
    int level = 0;
    int slot = 0;  // its connection's slot; 0 while it has none
    bool loggedIn = false;
};
std::array<Player, Players + 1> players;

// One map's changing parts.
struct MapState {
    MapRecord map;
    DoorState doors;
    Long occupied = 0;
    BoundedTable<MapItem, 1, MapItemSlotCount> items;
    BoundedTable<MapNpc, 1, MapNpcSlotCount> npcs;
};

// The world once some players have entered it: their slots, the maps they changed, the sockets.
struct StartState {
    std::array<AccountRecord, Players + 2> accounts;
    std::map<int, MapState> maps;
    FuzzTransport::State sockets;
    std::array<Player, Players + 1> players;
    std::array<int, SlotCount + 1> owner{};
};
std::array<StartState, 1 << Players>* startStates = nullptr;

std::string PlayerLogin(int player) {
    return "player" + std::to_string(player);
}
std::string PlayerPassword(int player) {
    return "secret" + std::to_string(player);
}

bool SlotIsEmpty(const AccountRecord& account) {
    return !account.InGame && account.Login.IsBlank() && account.CharNum == 0 &&
           account.RecvBuffer.Empty() && account.FloodWindowStart == 0 && account.FloodBytes == 0 &&
           account.FloodPackets == 0 && account.AwaitingMap == 0;
}

int timerRuns = 0;

void RestoreWorld() {
    for (int slot = 1; slot <= SlotCount; ++slot) {
        if (slot <= Players + 1 || !SlotIsEmpty(Accounts[slot])) {
            ResetSlot(slot);
        }
    }
    for (int map = 1; map <= MapCount; ++map) {
        if (MapOccupied[map] != snapshot->occupied[map]) {
            transport.touchedMaps.insert(map);
        }
    }
    for (int map : transport.touchedMaps) {
        Maps[map] = snapshot->maps[map];
        DoorStates[map] = snapshot->doors[map];
        MapOccupied[map] = snapshot->occupied[map];
        MapItems[map] = snapshot->mapItems[map];
        MapNpcs[map] = snapshot->mapNpcs[map];
    }
    transport.touchedMaps.clear();
    Classes = snapshot->classes;
    MaxClasses = snapshot->maxClasses;
    Items = snapshot->items;
    Npcs = snapshot->npcs;
    Shops = snapshot->shops;
    Spells = snapshot->spells;
    FileLoggingOn = false;
    WeatherState = WeatherTicks = DayPhase = DayPhaseTicks = RespawnTicks = 0;
    LastVitalsRegenAt = LastNpcRegenAt = 0;
    AutosaveTicks = 0;
    transport.Reset();
    for (Player& player : players) {
        player = {};
    }
    owner.fill(0);
    fuzzNow = StartTick;
    timerRuns = 0;
}

StartState SaveStart() {
    StartState state;
    for (int slot = 1; slot <= Players + 1; ++slot) {
        state.accounts[static_cast<std::size_t>(slot)] = Accounts[slot];
    }
    for (int map = 1; map <= MapCount; ++map) {
        if (MapOccupied[map] != snapshot->occupied[map]) {
            transport.touchedMaps.insert(map);
        }
    }
    for (int map : transport.touchedMaps) {
        state.maps[map] = {Maps[map], DoorStates[map], MapOccupied[map], MapItems[map],
                           MapNpcs[map]};
    }
    state.sockets = transport.Save();
    state.players = players;
    state.owner = owner;
    return state;
}

void LoadStart(const StartState& state) {
    for (int slot = 1; slot <= Players + 1; ++slot) {
        Accounts[slot] = state.accounts[static_cast<std::size_t>(slot)];
    }
    for (const auto& [map, saved] : state.maps) {
        Maps[map] = saved.map;
        DoorStates[map] = saved.doors;
        MapOccupied[map] = saved.occupied;
        MapItems[map] = saved.items;
        MapNpcs[map] = saved.npcs;
        transport.touchedMaps.insert(map);
    }
    transport.Load(state.sockets);
    players = state.players;
    owner = state.owner;
}

int Connect(int k) {
    Player& player = players[k];
    if (player.slot != 0 && IsSlotConnected(player.slot)) {
        return player.slot;
    }
    const int slot = TakeSlotForNewConnection();
    Check(slot >= 1 && slot <= SlotCount, "no slot for a new connection");
    if (owner[slot] != 0) {
        players[owner[slot]].slot = 0;
    }
    owner[slot] = k;
    player = {player.level, slot, false};
    transport.Connect(slot, "10.0." + std::to_string(k) + ".7");
    ScreenNewConnection(slot);
    return slot;
}

void Arrive(int k, std::string_view bytes) {
    const int slot = Connect(k);
    ReceiveSlotData(slot, bytes);
}

struct Field {
    Field(const char* text) : text(text) {}
    Field(std::string text) : text(std::move(text)) {}
    template <typename Number>
    requires std::is_integral_v<Number> Field(Number number) : text(std::to_string(number)) {}
    std::string text;
};

std::string Request(std::string_view name, std::initializer_list<Field> fields) {
    std::string text(name);
    text += FieldSeparator;
    for (const Field& field : fields) {
        text += field.text;
        text += FieldSeparator;
    }
    return text + PacketTerminator;
}

void TowardTheWorld(int k) {
    const int slot = Connect(k);
    if (!IsSlotLoggedIn(slot)) {
        ReceiveSlotData(slot, Request("login", {PlayerLogin(k), PlayerPassword(k), 0, 0, 1}));
    } else if (!IsSlotInGame(slot)) {
        ReceiveSlotData(slot, Request("usechar", {1}));
    } else {
        ReceiveSlotData(slot, Request("needmap", {"yes"}));
    }
}

std::int32_t Later(std::int32_t ms) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(fuzzNow) +
                                     static_cast<std::uint32_t>(ms));
}

void RunTimers() {
    fuzzNow = Later(500);
    RunGameTick();
    if (++timerRuns % 2 == 0) {
        RespawnIdleMapItems();
        RunAutosave();
    }
}

void AfterStep() {
    transport.NoteMaps();
    for (int slot = 1; slot <= Players + 1; ++slot) {
        if (!transport.IsConnected(slot) && !SlotIsEmpty(Accounts[slot])) {
            Fail("slot " + std::to_string(slot) + " holds a login or a character after its drop");
        }
    }
    // The player's level, as if an administrator had set it in the account file.
    for (int k = 1; k <= Players; ++k) {
        Player& player = players[k];
        const bool loggedIn = player.slot != 0 && IsSlotLoggedIn(player.slot);
        if (loggedIn && !player.loggedIn) {
            for (int c = 1; c <= CharsPerAccount; ++c) {
                Accounts[player.slot].Chars[c].Access = static_cast<Byte>(player.level);
            }
        }
        player.loggedIn = loggedIn;
    }
}

int PlayerOf(std::string_view line) {
    return line.size() < 2 ? 1 : 1 + static_cast<unsigned char>(line[1] - '1') % Players;
}

void RunStep(std::string_view line) {
    if (trace) {
        std::fprintf(stderr, "%s\n", Shown(line).c_str());
    }
    fuzzNow = Later(20);
    const char kind = line.empty() ? '\0' : line[0];
    if (kind >= '1' && kind <= '4') {
        Arrive(kind - '0', line.substr(1));
    } else if (kind == 'E') {
        TowardTheWorld(PlayerOf(line));
    } else if (kind == 'T') {
        RunTimers();
    } else if (kind == 'D') {
        const int slot = players[PlayerOf(line)].slot;
        if (slot != 0 && IsSlotConnected(slot)) {
            DropSlot(slot);
        }
    }
    // Password checks and account saves run on worker threads; their results come back here.
    FinishBackgroundWork();
    AfterStep();
}

void EnterFully(int k) {
    for (int stage = 0; stage < 3; ++stage) {
        RunStep("E" + std::to_string(k));
    }
}

// The content an administrator makes with the editors' requests, in one arrival each.
void MakeContent() {
    struct Item {
        const char* name;
        int type, data1, data2;
    };
    const Item items[] = {{"Sword", ItemTypeWeapon, 50, 5},
                          {"Mail", ItemTypeArmor, 50, 3},
                          {"Cap", ItemTypeHelmet, 50, 2},
                          {"Buckler", ItemTypeShield, 50, 2},
                          {"Red Potion", ItemTypePotionAddHP, 10, 0},
                          {"Blue Potion", ItemTypePotionAddMP, 10, 0},
                          {"Green Potion", ItemTypePotionAddSP, 10, 0},
                          {"Poison", ItemTypePotionSubHP, 5, 0},
                          {"Drain", ItemTypePotionSubMP, 5, 0},
                          {"Weary", ItemTypePotionSubSP, 5, 0},
                          {"Key", ItemTypeKey, 0, 0},
                          {"Gold", ItemTypeCurrency, 0, 0},
                          {"Scroll", ItemTypeSpell, 1, 0}};
    std::string catalogue;
    long long num = 0;
    for (const Item& item : items) {
        ++num;
        catalogue +=
            Request("SAVEITEM", {num, item.name, num, item.type, item.data1, item.data2, 0});
    }
    for (long long behavior = 0; behavior <= NpcBehaviorGuard; ++behavior) {
        catalogue += Request("SAVENPC", {behavior + 1, "Beast" + std::to_string(behavior), "Grr!",
                                         3, 1, behavior, 5, 2, 12, 10, 3, 2, 2, 2});
    }
    catalogue += Request(
        "SAVESHOP", {1, "Smithy", "Welcome", "Bye", 1, 1, 1, 12, 10, 5, 1, 12, 3, 0, 0, 0, 0, 0, 0,
                     0, 0,        0,         0,     0, 0, 0, 0,  0,  0, 0, 0,  0, 0, 0, 0, 0, 0});
    for (long long type = 0; type <= SpellTypeGiveItem; ++type) {
        catalogue += Request("SAVESPELL", {type + 1, "Spell" + std::to_string(type), 0, 0, type, 3,
                                           type == SpellTypeGiveItem ? 5 : 1, 0});
    }
    Arrive(1, catalogue);

    // Map 1: a warp to map 2 on the left edge, gold, a sword, a key door and its opener, a wall,
    // a cell NPCs avoid; its five NPCs and its shop; map 2 across the right edge.
    std::map<std::pair<int, int>, std::array<int, 4>> cells{
        {{0, 6}, {TileWarp, 2, 5, 5}},      {{9, 6}, {TileItem, 12, 100, 0}},
        {{10, 6}, {TileItem, 1, 0, 0}},     {{11, 6}, {TileKey, 11, 1, 0}},
        {{12, 6}, {TileKeyOpen, 11, 0, 0}}, {{8, 2}, {TileBlocked, 0, 0, 0}},
        {{8, 3}, {TileNpcAvoid, 0, 0, 0}},  {{7, 6}, {TileItem, 5, 1, 0}}};
    std::string upload = std::string("MAPDATA") + FieldSeparator;
    auto add = [&](const std::string& field) { upload += field + FieldSeparator; };
    for (const char* field :
         {"1", "Fuzz Town", "0", "0", "0", "0", "0", "2", "1", "1", "8", "6", "1"}) {
        add(field);
    }
    for (int y = 0; y < MapHeight; ++y) {
        for (int x = 0; x < MapWidth; ++x) {
            const auto cell = cells.find({x, y});
            const std::array<int, 4> attributes =
                cell == cells.end() ? std::array<int, 4>{} : cell->second;
            add("1");
            add("0");
            add("0");
            add("0");
            for (int value : attributes) {
                add(std::to_string(value));
            }
        }
    }
    for (const char* npc : {"1", "2", "3", "4", "5"}) {
        add(npc);
    }
    Arrive(1, upload + PacketTerminator);
}

void Setup() {
    static bool done = false;
    if (done) {
        return;
    }
    done = true;
    const std::filesystem::path& folder = fuzz_folder::Make("server_fuzz");
    SetProgramFolder(folder);
    for (const char* sub : {"data", "maps", "accounts", "logs"}) {
        std::filesystem::create_directories(folder / sub);
    }
    for (const char* file : {"classes.ini", "motd.ini", "banlist.txt"}) {
        std::filesystem::copy_file(std::filesystem::path(VELMAR_DEFAULT_WORLD) / file,
                                   folder / "data" / file);
    }
    SetTickSource([] { return fuzzNow; });
    SetConsoleLineSink([](std::string_view) {});
    std::freopen("/dev/null", "w", stdout);  // the console's lines
    InstallSlotTransport(&transport);

    for (int slot = 1; slot <= SlotCount; ++slot) {
        ResetSlot(slot);
    }
    LoadClassTable();
    LoadMapTable();
    LoadItemTable();
    LoadNpcTable();
    LoadShopTable();
    LoadSpellTable();
    SeedAllMapItems();
    PlaceAllMapNpcs();
    EnsureCharList();
    // Only the maps a request writes are in the folder, so that they are quick to find, and the
    // catalogue files hold only the entries that requests save, so that a save reads a short file.
    std::filesystem::remove_all(folder / "maps");
    std::filesystem::create_directories(folder / "maps");
    for (const char* file : {"items.ini", "npcs.ini", "shops.ini", "spells.ini"}) {
        std::filesystem::remove(folder / "data" / file);
    }
    for (int player = 1; player <= Players; ++player) {
        CreateAccount(1, PlayerLogin(player), PlayerPassword(player));
        CreateCharacter(1, "Hero" + std::to_string(player), player % 2,
                        static_cast<Byte>(player % (MaxClasses + 1)), 1);
        WriteAccountFile(1);
        FinishBackgroundWork();
        ResetSlot(1);
    }

    // Player 1, as head administrator, makes the content and leaves.
    SeedRandomSource(1);
    players[1].level = AccessHeadAdmin;
    EnterFully(1);
    MakeContent();
    DropSlot(players[1].slot);
    FinishBackgroundWork();
    // The account files as an administrator's visit left them: player 1's was saved.
    snapshot = new Snapshot{Maps,       DoorStates, MapOccupied, MapItems, MapNpcs, Classes,
                            MaxClasses, Items,      Npcs,        Shops,    Spells};
    RestoreWorld();
    baseFiles = new ServerFiles(ReadServerFiles(folder));
    folderChanges = new FolderChanges(folder);

    // Every set of players already in the world.
    startStates = new std::array<StartState, 1 << Players>;
    for (unsigned mask = 0; mask < startStates->size(); ++mask) {
        SeedRandomSource(1);
        for (int k = 1; k <= Players; ++k) {
            if (mask & (1u << (k - 1))) {
                EnterFully(k);
                Check(IsSlotInGame(players[k].slot) && Accounts[players[k].slot].AwaitingMap == 0,
                      "a player did not reach the world at start-up");
            }
        }
        (*startStates)[mask] = SaveStart();
        CheckAndRestoreFiles(
            folder, *baseFiles, [](const std::string& what) { Fail(what); }, *folderChanges);
        RestoreWorld();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Setup();
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    std::size_t end = input.find('\n');
    const std::string_view header = input.substr(0, end);
    std::uint32_t seed = 5381;
    unsigned inWorld = 0;
    for (std::size_t i = 0; i < header.size(); ++i) {
        const auto byte = static_cast<unsigned char>(header[i]);
        if (i < Players) {
            const bool entered = byte >= 'a';
            players[i + 1].level = static_cast<unsigned char>(byte - (entered ? 'a' : '0')) % 5;
            inWorld |= entered ? 1u << i : 0u;
        } else {
            seed = seed * 33 + byte;
        }
    }
    if (inWorld != 0) {
        std::array<int, Players + 1> levels{};
        for (int k = 1; k <= Players; ++k) {
            levels[k] = players[k].level;
        }
        LoadStart((*startStates)[inWorld]);
        for (int k = 1; k <= Players; ++k) {
            players[k].level = levels[k];
            if (players[k].loggedIn) {
                for (int c = 1; c <= CharsPerAccount; ++c) {
                    Accounts[players[k].slot].Chars[c].Access = static_cast<Byte>(levels[k]);
                }
            }
        }
    }
    SeedRandomSource(seed);
    // The client's start: in the game when player 1 starts there.
    captured.assign(1, static_cast<char>((inWorld & 1) ? 0x07 : 0x06));
    TableMissObserver = [] { Fail("a table indexed outside its bounds"); };

    while (end != std::string_view::npos && end + 1 <= input.size()) {
        const std::size_t next = input.find('\n', end + 1);
        RunStep(input.substr(end + 1, next == std::string_view::npos ? next : next - end - 1));
        end = next;
    }

    TableMissObserver = nullptr;
    if (captureFolder != nullptr && captured.size() > 1) {
        const std::string name = std::to_string(std::hash<std::string_view>{}(input));
        std::ofstream(std::filesystem::path(captureFolder) / name, std::ios::binary) << captured;
    }
    CheckAndRestoreFiles(
        ProgramFolder(), *baseFiles, [](const std::string& what) { Fail(what); }, *folderChanges);
    RestoreWorld();
    return 0;
}
