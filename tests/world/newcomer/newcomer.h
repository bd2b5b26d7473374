// A newcomer to the starter world, played over the wire at a human pace: it walks the road from
// the town through the fields and the forest (fetching the gate key) to the ruins and down the
// hatch into the crypt, picks up what lies on or beside its path, wears what it can, reads its
// scrolls, drinks a healing potion below 40% HP, fights what attacks it or blocks its way, walks
// back for 10 s when below 25% HP without a potion, and buys potions in town with its gold. Its
// choices that are left to chance (which way round, how quickly it reacts) come from its seed.
#pragma once

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdlib>
#include <deque>
#include <iostream>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/account_world.h"
#include "e2e/world_view.h"

namespace newcomer {

using Clock = std::chrono::steady_clock;

// One step every 250 ms; a strike or a cast about once a second, as a player clicks.
constexpr int StepMs = 250;
constexpr int StrikeMs = 1000;
constexpr int RetreatMs = 10000;
constexpr int BlockedPatienceMs = 2000;
constexpr int MaxDeaths = 3;
constexpr auto RunLimit = std::chrono::minutes(10);

struct Outcome {
    bool reached = false;
    int deaths = 0;
    double seconds = 0;
    int experience = 0;
    std::string end;  // why the run ended, for the log
};

class Newcomer {
  public:
    explicit Newcomer(unsigned seed) : random_(seed) {}

    // Makes the account and a character of the class, enters the world and plays the route.
    Outcome Play(int classNum) {
        const auto start = Clock::now();
        GameClient maker;
        if (!maker.Connect()) {
            return {false, 0, 0, 0, "no connection"};
        }
        maker.Send("newaccount", {"Newcomer", "road123"});
        maker.Next();
        {
            GameClient creator = LoggedIn("Newcomer", "road123");
            creator.Send("addchar", {"Wren", "1", std::to_string(classNum), "1"});
            creator.Next();
        }
        client_ = LoggedIn("Newcomer", "road123");
        client_.Send("usechar", {"1"});
        for (const Pieces& message : client_.Until("INGAME")) {
            Take(message);
        }
        FinishTransfer();
        Outcome outcome;
        while (view_.map != 5) {
            if (Clock::now() - start > RunLimit) {
                outcome.end = "out of time on map " + std::to_string(view_.map);
                break;
            }
            if (deaths_ > MaxDeaths) {
                outcome.end = "a fourth death";
                break;
            }
            // The ten-second regeneration always says something; silence is a closed link.
            if (Clock::now() - lastMessage_ > std::chrono::seconds(25)) {
                outcome.end = "no word from the server";
                break;
            }
            Act();
        }
        outcome.reached = view_.map == 5;
        outcome.deaths = std::min(deaths_, MaxDeaths + 1);
        outcome.seconds = std::chrono::duration<double>(Clock::now() - start).count();
        outcome.experience = experience_;
        if (outcome.reached) {
            outcome.end = "reached the crypt";
        } else {
            Trace(outcome.end);
            for (const std::string& line : lastLines_) {
                std::cerr << line << '\n';
            }
        }
        return outcome;
    }

  private:
    struct TradeLine {
        int giveItem = 0, giveValue = 0, getItem = 0;
    };

    static constexpr int Gold = 1;

    Cell Here() const { return view_.Here(); }
    int Elapsed(Clock::time_point since) const {
        return static_cast<int>(
            std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - since).count());
    }

    // One decision, then the wait that goes with it.
    void Act() {
        Pump(20);
        if (UseInventory()) {
            return;
        }
        if (view_.hp * 100 < view_.fullHp * 40 && Heal()) {
            return;
        }
        if (view_.hp * 100 < view_.fullHp * 25 && retreatUntil_ < Clock::now() &&
            view_.fullHp > 0) {
            retreatUntil_ = Clock::now() + std::chrono::milliseconds(RetreatMs);
        }
        if (Clock::now() < retreatUntil_) {
            WalkBack();
            return;
        }
        if (Fight()) {
            return;
        }
        if (PickUp()) {
            return;
        }
        if (view_.map == 1 && Shop()) {
            return;
        }
        FollowRoute();
    }

    // Wears the pieces it may for empty places, reads scrolls once each, forages a potion.
    bool UseInventory() {
        for (int slot = 1; slot <= InventorySize; ++slot) {
            const WorldView::Carry& carried = view_.inventory[slot];
            const int type = itemTypes_[carried.num];
            if (carried.num == 0 || tried_.contains(slot * 1000 + carried.num)) {
                continue;
            }
            const bool wearable = type >= ItemTypeWeapon && type <= ItemTypeShield;
            if ((wearable && worn_[static_cast<std::size_t>(type)] == 0) || type == ItemTypeSpell) {
                tried_.insert(slot * 1000 + carried.num);
                Send("USEITEM", {std::to_string(slot)});
                Pump(StepMs);
                if (type == ItemTypeSpell) {
                    Send("spells");
                }
                return true;
            }
        }
        if (PotionSlot() == 0 && Cast("Forage", std::nullopt)) {
            return true;
        }
        return false;
    }

    int PotionSlot() const {
        for (int slot = 1; slot <= InventorySize; ++slot) {
            if (view_.inventory[slot].num != 0 &&
                itemTypes_[view_.inventory[slot].num] == ItemTypePotionAddHP) {
                return slot;
            }
        }
        return 0;
    }

    bool Heal() {
        if (const int potion = PotionSlot()) {
            Wait(std::uniform_int_distribution<int>(100, 400)(random_));
            Send("USEITEM", {std::to_string(potion)});
            Pump(StepMs);
            return true;
        }
        return Cast("Mend", Here());
    }

    // Casts a learned spell of that name at a cell (or with no target), when the mana allows.
    bool Cast(const std::string& name, std::optional<Cell> at) {
        for (int slot = 1; slot <= SpellSlotCount; ++slot) {
            const int spell = spellSlots_[static_cast<std::size_t>(slot)];
            if (spell == 0 || spellNames_[spell] != name || mp_ <= mpShort_[name] ||
                Elapsed(lastCast_) < StrikeMs + 50) {
                continue;
            }
            if (at) {
                Send("search", {std::to_string(at->x), std::to_string(at->y)});
            }
            lastCast_ = Clock::now();
            lastSpell_ = name;
            Send("cast", {std::to_string(slot)});
            Pump(StepMs);
            return true;
        }
        return false;
    }

    // The NPC to fight: one that hit it or called out to it lately and is near, or one beside it
    // that it struck.
    std::optional<int> Foe() const {
        std::optional<int> best;
        int bestDistance = 4;
        for (int slot = 1; slot <= MapNpcSlotCount; ++slot) {
            const WorldView::Npc& npc = view_.npcs[slot];
            if (npc.num == 0) {
                continue;
            }
            const bool hostile =
                (angered_.contains(npcNames_[npc.num]) && Clock::now() < angryUntil_) ||
                engaged_.contains(slot);
            const int distance = CellDistance(Here(), {npc.x, npc.y});
            if (hostile && distance < bestDistance) {
                best = slot;
                bestDistance = distance;
            }
        }
        return best;
    }

    bool Fight() {
        const std::optional<int> foe = Foe();
        if (!foe) {
            engaged_.clear();
            return false;
        }
        const Cell at{view_.npcs[*foe].x, view_.npcs[*foe].y};
        if (Cast("Firebolt", at)) {
            engaged_.insert(*foe);
            return true;
        }
        if (CellDistance(Here(), at) == 1) {
            Strike(*foe, at);
            return true;
        }
        if (const auto dir = FirstStepToward(at, true)) {
            Step(*dir);
            return true;
        }
        return false;
    }

    void Strike(int slot, Cell at) {
        engaged_.insert(slot);
        const int wait = StrikeMs - Elapsed(lastStrike_);
        if (wait > 0) {
            Pump(std::min(wait, StepMs));
            return;
        }
        // Turned toward the foe at every strike, as a player holds the arrow key toward it.
        view_.dir = DirectionTo(Here(), at);
        Send("playerdir", {std::to_string(view_.dir)});
        lastStrike_ = Clock::now();
        Send("attack");
        Pump(StepMs);
    }

    // An item on its cell is picked up; one beside it is stepped onto (once per place).
    bool PickUp() {
        for (int slot = 1; slot <= MapItemSlotCount; ++slot) {
            const WorldView::Ground& item = view_.ground[slot];
            const Cell at{item.x, item.y};
            const int key = view_.map * 1000 + item.y * MapWidth + item.x;
            if (item.num == 0 || CellDistance(Here(), at) > 1 || skipped_.contains(key)) {
                continue;
            }
            if (at == Here()) {
                skipped_.insert(key);  // the next item laid here is another chance
                Send("mapgetitem");
                Pump(StepMs);
                skipped_.erase(key);
                if (view_.ground[slot].num == item.num && view_.ground[slot].x == item.x &&
                    view_.ground[slot].y == item.y) {
                    skipped_.insert(key);  // it stayed: the bag is full, or it is not for us
                }
                return true;
            }
            if (view_.Open(at)) {
                Step(DirectionTo(Here(), at));
                return true;
            }
        }
        return false;
    }

    // In town with gold: healing potions from the shop, up to three carried.
    bool Shop() {
        int carried = 0;
        for (int slot = 1; slot <= InventorySize; ++slot) {
            if (view_.inventory[slot].num != 0 &&
                itemTypes_[view_.inventory[slot].num] == ItemTypePotionAddHP) {
                carried += std::max(1, view_.inventory[slot].value);
            }
        }
        const int gold = Carried(Gold);
        if (carried >= 3 || gold == 0 || shopRefused_ == gold) {
            return false;
        }
        if (trade_.empty()) {
            Send("trade");
            Pump(300);
            if (trade_.empty()) {
                shopRefused_ = gold;
                return false;
            }
        }
        for (std::size_t line = 0; line < trade_.size(); ++line) {
            const TradeLine& t = trade_[line];
            if (t.giveItem == Gold && t.giveValue <= gold &&
                itemTypes_[t.getItem] == ItemTypePotionAddHP) {
                Send("traderequest", {std::to_string(line + 1)});
                Pump(300);
                if (Carried(Gold) == gold) {
                    shopRefused_ = gold;
                }
                return true;
            }
        }
        shopRefused_ = gold;
        return false;
    }

    // The road: town east, fields east, the forest's key then north, the ruins' gate and hatch.
    void FollowRoute() {
        switch (view_.map) {
            case 1:
                return Head({15, 6}, DirRight);
            case 2:
                return Head({15, 6}, DirRight);
            case 3:
                if (Carried(ItemGateKey) == 0 && InventorySlotOf(ItemGateKey) == 0) {
                    return Head(KeyCell(), -1);  // picked up on arrival, as any item
                }
                return Head({9, 0}, DirUp);
            case 4:
                return Ruins();
            default:
                Pump(StepMs);
        }
    }

    // Where the gate key lies in the forest, or its clearing when someone took it.
    Cell KeyCell() const {
        for (int slot = 1; slot <= MapItemSlotCount; ++slot) {
            if (view_.ground[slot].num == ItemGateKey) {
                return {view_.ground[slot].x, view_.ground[slot].y};
            }
        }
        return {12, 9};
    }

    void Ruins() {
        const Cell gate{8, 6};
        if (view_.y >= 7 && !view_.doorOpen[WorldView::Index(gate)]) {
            if (Here() != Cell{8, 7}) {
                return Head({8, 7}, -1);
            }
            Face(DirUp);
            Send("USEITEM", {std::to_string(InventorySlotOf(ItemGateKey))});
            Pump(StepMs);
            return;
        }
        return Head({7, 4}, DirUp);
    }

    // Walks toward the cell and then over the edge (or onto the hatch) in dir.
    void Head(Cell target, int dir) {
        if (Here() == target) {
            if (dir < 0) {
                Pump(StepMs);
            } else {
                Step(dir);
            }
            return;
        }
        if (const auto step = FirstStepToward(target, false)) {
            blockedSince_ = {};
            Step(*step);
            return;
        }
        // Blocked by NPCs: it waits a moment for them to move on, then fights the one on the way.
        if (blockedSince_ == Clock::time_point{}) {
            blockedSince_ = Clock::now();
        }
        const auto step = FirstStepToward(target, false, true);
        if (step && Elapsed(blockedSince_) > BlockedPatienceMs) {
            const Cell next{view_.x + StepDx(*step), view_.y + StepDy(*step)};
            for (int slot = 1; slot <= MapNpcSlotCount; ++slot) {
                if (view_.npcs[slot].num != 0 &&
                    Cell{view_.npcs[slot].x, view_.npcs[slot].y} == next) {
                    Strike(slot, next);
                    return;
                }
            }
        }
        Pump(StepMs);
    }

    // Back the way it came: toward the edge or hatch it entered the map by.
    void WalkBack() {
        switch (view_.map) {
            case 2:
            case 3:
                return Head({0, 6}, DirLeft);
            case 4:
                return Head({9, 11}, DirDown);
            default:
                Pump(StepMs);
        }
    }

    void Step(int dir) {
        const int wait = StepMs - Elapsed(lastStep_);
        if (wait > 0) {
            Pump(wait);
        }
        lastStep_ = Clock::now();
        const Cell to{view_.x + StepDx(dir), view_.y + StepDy(dir)};
        if (!WorldView::InGrid(to)) {
            client_.Send("requestnewmap", {std::to_string(dir)});
        } else {
            view_.x = to.x;
            view_.y = to.y;
            view_.dir = dir;
            client_.Send("playermove", {std::to_string(dir), "1"});
        }
        Pump(StepMs);
    }

    void Face(int dir) {
        if (dir != view_.dir) {
            view_.dir = dir;
            Send("playerdir", {std::to_string(dir)});
        }
    }

    // A shortest way's first step: straight on where that is as short, other ties broken by the
    // seed.
    std::optional<int> FirstStepToward(Cell target, bool besideIsEnough, bool throughNpcs = false) {
        std::array<int, 4> order{DirUp, DirDown, DirLeft, DirRight};
        std::shuffle(order.begin(), order.end(), random_);
        std::iter_swap(order.begin(), std::find(order.begin(), order.end(), view_.dir));
        return view_.FirstStepToward(target, besideIsEnough, order, throughNpcs);
    }

    int InventorySlotOf(int num) const { return view_.InventorySlotOf(num); }
    // Gold counts its coins; any other item counts one.
    int Carried(int num) const {
        return InventorySlotOf(num) == 0 ? 0 : std::max(1, view_.Carried(num));
    }

    void Send(const std::string& name, const Pieces& fields = {}) { client_.Send(name, fields); }
    // With VELMAR_NEWCOMER_TRACE set, what it hears, with where it stands and its HP.
    // Without it, the last lines are kept for the log of a run that fails.
    void Trace(const std::string& line) {
        std::ostringstream where;
        where << "[map " << view_.map << " (" << view_.x << ", " << view_.y << ") HP " << view_.hp
              << "/" << view_.fullHp << "] " << line;
        if (trace_) {
            std::cerr << where.str() << '\n';
        }
        lastLines_.push_back(where.str());
        if (lastLines_.size() > 15) {
            lastLines_.pop_front();
        }
    }
    void Wait(int ms) { Pump(ms); }

    // Reads and keeps every message that comes within ms.
    void Pump(int ms) {
        const auto until = Clock::now() + std::chrono::milliseconds(ms);
        for (;;) {
            const int left = static_cast<int>(
                std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now())
                    .count());
            if (left <= 0) {
                break;
            }
            if (auto message = client_.Next(left)) {
                lastMessage_ = Clock::now();
                Take(*message);
            }
        }
        FinishTransfer();
    }

    void FinishTransfer() {
        FinishMapTransfer(client_, view_, [this](const Pieces& message) { Take(message); });
    }

    // What the view does not keep: the worn pieces, mana, spells, catalogue names and types,
    // and the shop's trades.
    void Take(const Pieces& m) {
        const int mapBefore = view_.map;
        if (const auto said = view_.Take(m)) {
            Heard(*said);
        }
        const std::string& name = m.front();
        auto field = [&m](std::size_t i) { return i < m.size() ? WorldView::Number(m[i]) : 0; };
        auto text = [&m](std::size_t i) { return i < m.size() ? m[i] : std::string(); };
        auto within = [&field](std::size_t i, std::size_t size) {
            const auto at = static_cast<std::size_t>(field(i));
            return at < size ? at : 0;
        };
        if (name == "MAPDATA" || view_.map != mapBefore) {
            engaged_.clear();
            trade_.clear();
        }
        if (name == "NPCDEAD") {
            engaged_.erase(field(1));
        } else if (name == "PLAYERWORNEQ") {
            worn_[ItemTypeArmor] = field(1);
            worn_[ItemTypeWeapon] = field(2);
            worn_[ItemTypeHelmet] = field(3);
            worn_[ItemTypeShield] = field(4);
        } else if (name == "PLAYERMP") {
            mp_ = field(2);
        } else if (name == "SPELLS") {
            for (std::size_t slot = 1; slot <= SpellSlotCount; ++slot) {
                spellSlots_[slot] = field(slot);
            }
        } else if (name == "UPDATEITEM") {
            itemTypes_[within(1, itemTypes_.size())] = field(4);
        } else if (name == "UPDATENPC") {
            npcNames_[within(1, npcNames_.size())] = text(2);
        } else if (name == "UPDATESPELL") {
            spellNames_[within(1, spellNames_.size())] = text(2);
        } else if (name == "TRADE") {
            trade_.clear();
            for (std::size_t at = 3; at + 3 < m.size(); at += 4) {
                trade_.push_back({field(at), field(at + 1), field(at + 2)});
            }
        }
    }

    // "A Goblin hit you for 5 hit points." or "A Goblin says, '...' to you." names a foe; the
    // loss of experience names a death.
    void Heard(const std::string& said) {
        Trace(said);
        if (said == "Not enough mana points!") {
            mpShort_[lastSpell_] = mp_;
            return;
        }
        if (said.starts_with("You have gained ") && said.ends_with(" experience points.")) {
            experience_ += WorldView::Number(said.substr(16));
            return;
        }
        if (said.starts_with("You lost ") && said.ends_with("experience points.")) {
            ++deaths_;
            retreatUntil_ = Clock::now();
            engaged_.clear();
            angered_.clear();
            return;
        }
        if (!said.starts_with("A ")) {
            return;
        }
        for (const std::string marker : {" hit you for ", " says, '"}) {
            if (const std::size_t at = said.find(marker);
                at != std::string::npos && (marker[1] == 'h' || said.ends_with("' to you."))) {
                angered_.insert(said.substr(2, at - 2));
                angryUntil_ = Clock::now() + std::chrono::seconds(5);
                return;
            }
        }
    }

    static constexpr int ItemGateKey = 15;

    const bool trace_ = std::getenv("VELMAR_NEWCOMER_TRACE") != nullptr;
    std::mt19937 random_;
    GameClient client_;
    WorldView view_;
    int experience_ = 0, mp_ = 0, deaths_ = 0, shopRefused_ = -1;
    std::array<int, ItemTypeSpell + 1> worn_{};
    std::array<int, 256> itemTypes_{};
    std::array<std::string, 256> npcNames_{};
    std::array<std::string, 256> spellNames_{};
    std::array<int, SpellSlotCount + 1> spellSlots_{};
    std::map<std::string, int> mpShort_;  // the mana at which a spell was refused
    std::string lastSpell_;
    std::vector<TradeLine> trade_;
    std::set<int> tried_, skipped_, engaged_;
    std::set<std::string> angered_;
    std::deque<std::string> lastLines_;
    Clock::time_point blockedSince_{}, angryUntil_{}, retreatUntil_{}, lastStep_{}, lastStrike_{},
        lastCast_{};
    Clock::time_point lastMessage_ = Clock::now();
};

}  // namespace newcomer
