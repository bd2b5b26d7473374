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
#include "e2e/world_view.h"

namespace {

using Clock = std::chrono::steady_clock;

// A gap between requests that keeps a quick client well inside flood control.
constexpr int StepGapMs = 110;
// A little more than the time a player waits between two strikes.
constexpr int StrikeGapMs = 1000;

enum StarterItem { Gold = 1, RedPotion = 2, GateKey = 15 };
constexpr int GoblinExperience = 3 * 3 * 2;  // its STR times DEF, twice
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
        const int nx = view_.x + StepDx(dir);
        const int ny = view_.y + StepDy(dir);
        if (nx < 0 || nx >= MapWidth || ny < 0 || ny >= MapHeight) {
            Send("requestnewmap", {std::to_string(dir)});
            return;
        }
        view_.x = nx;
        view_.y = ny;
        view_.dir = dir;
        Send("playermove", {std::to_string(dir), "1"});
    }
    void Face(int dir) {
        if (dir != view_.dir) {
            view_.dir = dir;
            Send("playerdir", {std::to_string(dir)});
        }
    }

    // Walks to a cell (or next to it) of the current map, around walls, closed doors and NPCs,
    // finding the way again after each step as the NPCs move. False when it cannot get there.
    bool WalkTo(Cell target, bool besideIsEnough = false, int maxSteps = 60) {
        const int startMap = view_.map;
        for (int step = 0; step < maxSteps && view_.map == startMap; ++step) {
            const Cell here{view_.x, view_.y};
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
        return view_.map == startMap && (Cell{view_.x, view_.y} == target ||
                                         (besideIsEnough && Beside({view_.x, view_.y}, target)));
    }

    // Walks to the cell of the edge and over it into the neighbouring map.
    bool Cross(Cell edge, int dir) {
        const int from = view_.map;
        if (!WalkTo(edge)) {
            return false;
        }
        Step(dir);
        Pump(StepGapMs);
        return view_.map != from;
    }

    // Strikes a live NPC of the map until it dies, following it while it moves; the kill text
    // when it dies within the time.
    std::optional<std::string> Kill(int npcNum, int timeoutMs) {
        const auto until = Clock::now() + std::chrono::milliseconds(timeoutMs);
        texts_.clear();
        while (Clock::now() < until && view_.hp > 0) {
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
            const Cell at{view_.npcs[*slot].x, view_.npcs[*slot].y};
            if (Beside({view_.x, view_.y}, at)) {
                Face(DirectionTo({view_.x, view_.y}, at));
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
            if (view_.ground[slot].num == num && view_.ground[slot].value == value) {
                return Cell{view_.ground[slot].x, view_.ground[slot].y};
            }
        }
        return std::nullopt;
    }
    int InventorySlotOf(int num) const { return view_.InventorySlotOf(num); }
    int Carried(int num) const { return view_.Carried(num); }

    int Map() const { return view_.map; }
    Cell Where() const { return {view_.x, view_.y}; }
    const std::string& MapName() const { return view_.mapName; }
    int HP() const { return view_.hp; }
    int FullHP() const { return view_.fullHp; }
    const std::vector<Pieces>& Seen() const { return seen_; }
    void ForgetSeen() { seen_.clear(); }

  private:
    static bool Beside(Cell a, Cell b) { return CellDistance(a, b) == 1; }
    std::optional<int> FirstStepToward(Cell target, bool besideIsEnough) const {
        return view_.FirstStepToward(target, besideIsEnough);
    }

    std::optional<int> NearestNpc(int num) const {
        std::optional<int> nearest;
        int best = 1000;
        for (int slot = 1; slot <= MapNpcSlotCount; ++slot) {
            const WorldView::Npc& npc = view_.npcs[slot];
            const int distance = std::abs(npc.x - view_.x) + std::abs(npc.y - view_.y);
            if (npc.num == num && distance < best) {
                best = distance;
                nearest = slot;
            }
        }
        return nearest;
    }

    void FinishTransfer() {
        FinishMapTransfer(client_, view_, [this](const Pieces& message) { Take(message); });
    }

    void Take(const Pieces& m) {
        seen_.push_back(m);
        if (auto text = view_.Take(m)) {
            texts_.push_back(*text);
        }
    }

    GameClient client_;
    WorldView view_;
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
