// The starter world played for real over the wire: a new character starts in the town, walks into
// the fields, kills a goblin for experience and its gold, picks the gold up, buys a potion at the
// town's shop and drinks it, fetches the gate key from the forest, opens the ruins' gate with it
// and goes down the hatch into the crypt. The world's NPCs move by chance, so the player chases
// and strikes until its goblin dies, within bounds of time.
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdlib>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "e2e/account_world.h"

namespace {

using Clock = std::chrono::steady_clock;

// A gap between requests that keeps a quick client well inside flood control.
constexpr int StepGapMs = 110;
// A little more than the time a player waits between two strikes.
constexpr int StrikeGapMs = 1000;

enum StarterItem { Gold = 1, RedPotion = 2, GateKey = 15 };
constexpr int GoblinExperience = 5 * 2 * 2;  // its STR times DEF, twice
constexpr int TileBlockedType = 1;
constexpr int TileKeyType = 5;

struct Cell {
    int x = 0, y = 0;
    bool operator==(const Cell&) const = default;
};

// What one player knows of the world, kept from the server's messages as a client keeps it.
class Adventurer {
  public:
    void Enter(const std::string& login, const std::string& password) {
        client_ = LoggedIn(login, password);
        client_.Send("usechar", {"1"});
        for (const Pieces& message : client_.Until("INGAME")) {
            Take(message);
        }
        FinishTransfer();
    }

    // Reads and keeps every message that comes within ms.
    void Pump(int ms) {
        const auto until = Clock::now() + std::chrono::milliseconds(ms);
        for (auto left = std::chrono::milliseconds(ms); left.count() > 0;
             left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now())) {
            if (auto message = client_.Next(static_cast<int>(left.count()))) {
                Take(*message);
            }
        }
        FinishTransfer();
    }
    void Send(const std::string& name, const Pieces& fields = {}) {
        client_.Send(name, fields);
        Pump(StepGapMs);
    }

    // Whether a text came since the last call that asked for it, read until ms have passed.
    bool Heard(const std::string& text, int ms = AnswerMs) {
        const auto until = Clock::now() + std::chrono::milliseconds(ms);
        do {
            for (auto it = texts_.begin(); it != texts_.end(); ++it) {
                if (*it == text) {
                    texts_.erase(texts_.begin(), it + 1);
                    return true;
                }
            }
            Pump(50);
        } while (Clock::now() < until);
        return false;
    }

    // One step; at an edge with a neighbour it asks for the next map, as the client does.
    void Step(int dir) {
        const int nx = x_ + Dx(dir);
        const int ny = y_ + Dy(dir);
        if (nx < 0 || nx >= MapWidth || ny < 0 || ny >= MapHeight) {
            Send("requestnewmap", {std::to_string(dir)});
            return;
        }
        x_ = nx;
        y_ = ny;
        dir_ = dir;
        Send("playermove", {std::to_string(dir), "1"});
    }
    void Face(int dir) {
        if (dir != dir_) {
            dir_ = dir;
            Send("playerdir", {std::to_string(dir)});
        }
    }

    // Walks to a cell (or next to it) of the current map, around walls, closed doors and NPCs,
    // finding the way again after each step as the NPCs move. False when it cannot get there.
    bool WalkTo(Cell target, bool besideIsEnough = false, int maxSteps = 60) {
        const int startMap = map_;
        for (int step = 0; step < maxSteps && map_ == startMap; ++step) {
            const Cell here{x_, y_};
            if (here == target || (besideIsEnough && Beside(here, target))) {
                return true;
            }
            const std::optional<int> dir = FirstStepToward(target, besideIsEnough);
            if (!dir) {
                Pump(StepGapMs);
                continue;
            }
            Step(*dir);
        }
        return map_ == startMap &&
               (Cell{x_, y_} == target || (besideIsEnough && Beside({x_, y_}, target)));
    }

    // Walks to the cell of the edge and over it into the neighbouring map.
    bool Cross(Cell edge, int dir) {
        const int from = map_;
        if (!WalkTo(edge)) {
            return false;
        }
        Step(dir);
        Pump(StepGapMs);
        return map_ != from;
    }

    // Strikes a live NPC of the map until it dies, following it while it moves; the kill text
    // when it dies within the time.
    std::optional<std::string> Kill(int npcNum, int timeoutMs) {
        const auto until = Clock::now() + std::chrono::milliseconds(timeoutMs);
        texts_.clear();
        while (Clock::now() < until && hp_ > 0) {
            const std::optional<int> slot = NearestNpc(npcNum);
            for (const std::string& text : texts_) {
                if (text.ends_with("hit points, killing it.")) {
                    return text;
                }
            }
            if (!slot) {
                Pump(StepGapMs);
                continue;
            }
            const Cell at{npcs_[*slot].x, npcs_[*slot].y};
            if (Beside({x_, y_}, at)) {
                Face(DirectionTo({x_, y_}, at));
                Send("attack");
                Pump(StrikeGapMs - StepGapMs);
            } else if (const auto dir = FirstStepToward(at, true)) {
                Step(*dir);
            } else {
                Pump(StepGapMs);
            }
        }
        return std::nullopt;
    }

    // Where an amount of an item lies on the map, if anywhere.
    std::optional<Cell> GroundItem(int num, int value) const {
        for (int slot = 1; slot <= MapItemSlotCount; ++slot) {
            if (ground_[slot].num == num && ground_[slot].value == value) {
                return Cell{ground_[slot].x, ground_[slot].y};
            }
        }
        return std::nullopt;
    }
    // The inventory slot holding an item, 0 when none.
    int InventorySlotOf(int num) const {
        for (int slot = 1; slot <= InventorySize; ++slot) {
            if (inventory_[slot].num == num) {
                return slot;
            }
        }
        return 0;
    }
    int Carried(int num) const {
        const int slot = InventorySlotOf(num);
        return slot == 0 ? 0 : inventory_[slot].value;
    }

    int Map() const { return map_; }
    Cell Where() const { return {x_, y_}; }
    const std::string& MapName() const { return mapName_; }
    int HP() const { return hp_; }
    int FullHP() const { return fullHp_; }
    const std::vector<Pieces>& Seen() const { return seen_; }
    void ForgetSeen() { seen_.clear(); }

  private:
    struct Npc {
        int num = 0, x = 0, y = 0;
    };
    struct Ground {
        int num = 0, value = 0, x = 0, y = 0;
    };
    struct Carry {
        int num = 0, value = 0;
    };

    static int Dx(int dir) { return dir == DirLeft ? -1 : dir == DirRight ? 1 : 0; }
    static int Dy(int dir) { return dir == DirUp ? -1 : dir == DirDown ? 1 : 0; }
    static bool Beside(Cell a, Cell b) { return std::abs(a.x - b.x) + std::abs(a.y - b.y) == 1; }
    static int DirectionTo(Cell from, Cell to) {
        return to.y < from.y ? DirUp : to.y > from.y ? DirDown : to.x < from.x ? DirLeft : DirRight;
    }
    static int Number(const std::string& text) { return text.empty() ? 0 : std::stoi(text); }

    bool Open(int x, int y) const {
        const int type = types_[static_cast<std::size_t>(y * MapWidth + x)];
        if (type == TileBlockedType || (type == TileKeyType && !doorOpen_[y * MapWidth + x])) {
            return false;
        }
        for (const Npc& npc : npcs_) {
            if (npc.num > 0 && npc.x == x && npc.y == y) {
                return false;
            }
        }
        return true;
    }

    // The first step of a shortest way over open cells to the target (or beside it).
    std::optional<int> FirstStepToward(Cell target, bool besideIsEnough) const {
        std::array<int, MapWidth * MapHeight> firstDir;
        firstDir.fill(-1);
        std::deque<Cell> next{{x_, y_}};
        firstDir[static_cast<std::size_t>(y_ * MapWidth + x_)] = 4;
        while (!next.empty()) {
            const Cell at = next.front();
            next.pop_front();
            const int via = firstDir[static_cast<std::size_t>(at.y * MapWidth + at.x)];
            if ((at == target || (besideIsEnough && Beside(at, target))) && via != 4) {
                return via;
            }
            for (int dir = 0; dir < 4; ++dir) {
                const Cell to{at.x + Dx(dir), at.y + Dy(dir)};
                if (to.x < 0 || to.x >= MapWidth || to.y < 0 || to.y >= MapHeight ||
                    firstDir[static_cast<std::size_t>(to.y * MapWidth + to.x)] != -1 ||
                    (!Open(to.x, to.y) && !(to == target && !besideIsEnough))) {
                    continue;
                }
                firstDir[static_cast<std::size_t>(to.y * MapWidth + to.x)] = via == 4 ? dir : via;
                next.push_back(to);
            }
        }
        return std::nullopt;
    }

    std::optional<int> NearestNpc(int num) const {
        std::optional<int> nearest;
        int best = 1000;
        for (int slot = 1; slot <= MapNpcSlotCount; ++slot) {
            const Npc& npc = npcs_[slot];
            const int distance = std::abs(npc.x - x_) + std::abs(npc.y - y_);
            if (npc.num == num && distance < best) {
                best = distance;
                nearest = slot;
            }
        }
        return nearest;
    }

    // Answers a pending map check with "yes" and reads the map until it is done.
    void FinishTransfer() {
        while (awaitingMap_) {
            awaitingMap_ = false;
            client_.Send("needmap", {"yes"});
            for (const Pieces& message : client_.Until("MAPDONE")) {
                Take(message);
            }
        }
    }

    void Take(const Pieces& m) {
        seen_.push_back(m);
        const std::string& name = m.front();
        auto field = [&m](std::size_t i) { return i < m.size() ? Number(m[i]) : 0; };
        if (name == "LOGINOK") {
            slot_ = m.size() > 1 ? m[1] : "";
        } else if (name == "CHECKFORMAP") {
            awaitingMap_ = true;
        } else if (name == "MAPDATA") {
            map_ = field(1);
            mapName_ = m.size() > 2 ? m[2] : "";
            for (int cell = 0; cell < MapWidth * MapHeight; ++cell) {
                types_[static_cast<std::size_t>(cell)] = field(14 + 8 * cell + 4);
                doorOpen_[cell] = false;
            }
        } else if (name == "MAPITEMDATA") {
            for (int slot = 1; slot <= MapItemSlotCount; ++slot) {
                const std::size_t at = 1 + 5 * static_cast<std::size_t>(slot - 1);
                ground_[slot] = {field(at), field(at + 1), field(at + 3), field(at + 4)};
            }
        } else if (name == "SPAWNITEM") {
            ground_[field(1)] = {field(2), field(3), field(5), field(6)};
        } else if (name == "MAPNPCDATA") {
            for (int slot = 1; slot <= MapNpcSlotCount; ++slot) {
                const std::size_t at = 1 + 4 * static_cast<std::size_t>(slot - 1);
                npcs_[slot] = {field(at), field(at + 1), field(at + 2)};
            }
        } else if (name == "SPAWNNPC") {
            npcs_[field(1)] = {field(2), field(3), field(4)};
        } else if (name == "NPCMOVE") {
            npcs_[field(1)].x = field(2);
            npcs_[field(1)].y = field(3);
        } else if (name == "NPCDEAD") {
            npcs_[field(1)].num = 0;
        } else if (name == "PLAYERDATA" && m.size() > 6 && m[1] == slot_ && field(4) != 0) {
            map_ = field(4);
            x_ = field(5);
            y_ = field(6);
            dir_ = field(7);
        } else if (name == "PLAYERINV") {
            for (int slot = 1; slot <= InventorySize; ++slot) {
                inventory_[slot] = {field(1 + 3 * static_cast<std::size_t>(slot - 1)),
                                    field(2 + 3 * static_cast<std::size_t>(slot - 1))};
            }
        } else if (name == "PLAYERINVUPDATE") {
            inventory_[field(1)] = {field(2), field(3)};
        } else if (name == "PLAYERHP") {
            fullHp_ = field(1);
            hp_ = field(2);
        } else if (name == "MAPKEY") {
            doorOpen_[field(2) * MapWidth + field(1)] = field(3) == 1;
        } else if (name == "PLAYERMSG" || name == "MAPMSG" || name == "GLOBALMSG") {
            texts_.push_back(m.size() > 1 ? m[1] : "");
        }
    }

    GameClient client_;
    std::string slot_;
    bool awaitingMap_ = false;
    int map_ = 0, x_ = 0, y_ = 0, dir_ = 0;
    std::string mapName_;
    std::array<int, MapWidth * MapHeight> types_{};
    std::array<bool, MapWidth * MapHeight> doorOpen_{};
    std::array<Npc, MapNpcSlotCount + 1> npcs_{};
    std::array<Ground, MapItemSlotCount + 1> ground_{};
    std::array<Carry, InventorySize + 1> inventory_{};
    int hp_ = 0, fullHp_ = 0;
    std::vector<std::string> texts_;
    std::vector<Pieces> seen_;
};

// The town's road east, the fields' road east and the forest's road north, each the cell before
// the edge.
constexpr Cell TownEastGate{15, 6};
constexpr Cell FieldsWestEnd{0, 6};
constexpr Cell FieldsEastEnd{15, 6};
constexpr Cell ForestNorthEnd{9, 0};
constexpr Cell ForestKey{12, 9};
constexpr Cell FieldsGold{9, 8};
constexpr Cell BeforeTheGate{8, 7};
constexpr Cell TheGate{8, 6};
constexpr Cell BesideTheHatch{7, 4};

TEST(StarterWorldPlay, ANewCharacterFightsShopsDrinksAndOpensTheGateIntoTheCrypt) {
    HoldmarProcess server(ServerWorld::Starter);
    ASSERT_TRUE(server.Start()) << server.Errors();

    GameClient maker;
    ASSERT_TRUE(maker.Connect());
    maker.Send("newaccount", {"Wanderer", "road123"});
    EXPECT_EQ(maker.Next(), (Pieces{"ALERTMSG", "Your account has been created!"}));
    GameClient creator = LoggedIn("Wanderer", "road123");
    creator.Send("addchar", {"Wren", "1", "0", "1"});
    EXPECT_EQ(creator.Next(), (Pieces{"ALERTMSG", "Character has been created!"}));

    // The town, at the start, greeted by its trader.
    Adventurer wren;
    wren.Enter("Wanderer", "road123");
    ASSERT_EQ(wren.Map(), 1);
    EXPECT_EQ(wren.MapName(), "Brindlewick");
    EXPECT_EQ(wren.Where(), (Cell{8, 6}));
    EXPECT_TRUE(
        wren.Heard("Marta the Trader says, 'Welcome to Brindlewick! Type /trade to see my "
                   "wares.'"));
    const int fullHp = wren.FullHP();

    // Into the fields: a goblin is chased and struck down, and its gold picked up.
    ASSERT_TRUE(wren.Cross(TownEastGate, DirRight));
    ASSERT_EQ(wren.Map(), 2);
    EXPECT_EQ(wren.MapName(), "Sunmeadow Fields");
    const auto kill = wren.Kill(1, 60000);
    ASSERT_TRUE(kill) << "no goblin died within a minute; HP " << wren.HP();
    EXPECT_TRUE(kill->starts_with("You hit a Goblin for ")) << *kill;
    EXPECT_TRUE(
        wren.Heard("You have gained " + std::to_string(GoblinExperience) + " experience points."));
    wren.Pump(300);
    const auto drop = wren.GroundItem(Gold, 8);
    ASSERT_TRUE(drop) << "the goblin dropped no gold";
    ASSERT_TRUE(wren.WalkTo(*drop));
    wren.Send("mapgetitem");
    EXPECT_TRUE(wren.Heard("You picked up 8 Gold."));
    ASSERT_TRUE(wren.WalkTo(FieldsGold));
    wren.Send("mapgetitem");
    EXPECT_TRUE(wren.Heard("You picked up 5 Gold."));
    EXPECT_EQ(wren.Carried(Gold), 13);

    // Back in town: a red potion for ten gold, drunk at once.
    ASSERT_TRUE(wren.Cross(FieldsWestEnd, DirLeft));
    ASSERT_EQ(wren.Map(), 1);
    wren.ForgetSeen();
    wren.Send("trade");
    wren.Pump(300);
    bool listed = false;
    for (const Pieces& message : wren.Seen()) {
        listed = listed || (message.front() == "TRADE" && message.size() > 6 && message[1] == "1" &&
                            message[2] == "1" && message[3] == "1" && message[4] == "10" &&
                            message[5] == "2");
    }
    EXPECT_TRUE(listed) << "the shop's first line sells a red potion for 10 gold";
    wren.Send("traderequest", {"1"});
    ASSERT_TRUE(wren.Heard("The trade was successful!"));
    EXPECT_EQ(wren.Carried(Gold), 3);
    const int potion = wren.InventorySlotOf(RedPotion);
    ASSERT_GT(potion, 0);
    // (The ten-second regeneration may come as well, so the potion's points are a floor.)
    const int before = wren.HP();
    wren.Send("USEITEM", {std::to_string(potion)});
    wren.Pump(300);
    EXPECT_EQ(wren.InventorySlotOf(RedPotion), 0);
    EXPECT_GE(wren.HP(), std::min(fullHp, before + 12));

    // Through the fields into Thornwood for the key, then north to the ruins. A character that
    // falls to the forest comes back in town with its key and tries again.
    for (int attempt = 0; attempt < 3 && wren.Map() != 4; ++attempt) {
        if (wren.Map() == 1) {
            ASSERT_TRUE(wren.Cross(TownEastGate, DirRight));
        }
        if (wren.Map() == 2) {
            ASSERT_TRUE(wren.Cross(FieldsEastEnd, DirRight));
        }
        if (wren.Map() == 3 && wren.InventorySlotOf(GateKey) == 0 && wren.WalkTo(ForestKey)) {
            wren.Send("mapgetitem");
            EXPECT_TRUE(wren.Heard("You picked up a Gate Key."));
        }
        if (wren.Map() == 3 && wren.InventorySlotOf(GateKey) != 0) {
            wren.Cross(ForestNorthEnd, DirUp);
        }
        wren.Pump(StepGapMs);
    }
    ASSERT_EQ(wren.Map(), 4) << "HP " << wren.HP();
    EXPECT_EQ(wren.MapName(), "Old Watch Ruins");
    const int key = wren.InventorySlotOf(GateKey);
    ASSERT_GT(key, 0);

    // The gate opens to its key, which is kept; beyond it the hatch leads down into the crypt.
    ASSERT_TRUE(wren.WalkTo(BeforeTheGate));
    wren.Face(DirUp);
    wren.ForgetSeen();
    wren.Send("USEITEM", {std::to_string(key)});
    ASSERT_TRUE(wren.Heard("A door has been unlocked."));
    bool opened = false;
    for (const Pieces& message : wren.Seen()) {
        opened = opened || message == Pieces{"MAPKEY", "8", "6", "1"};
    }
    EXPECT_TRUE(opened);
    EXPECT_EQ(wren.InventorySlotOf(GateKey), key);
    ASSERT_TRUE(wren.WalkTo(TheGate));
    ASSERT_TRUE(wren.WalkTo(BesideTheHatch));
    wren.Step(DirUp);
    wren.Pump(300);
    EXPECT_EQ(wren.Map(), 5);
    EXPECT_EQ(wren.MapName(), "Crypt of the Watch");
    EXPECT_EQ(wren.Where(), (Cell{8, 10}));

    EXPECT_EQ(server.Stop(), 0) << server.Errors();
}

}  // namespace
