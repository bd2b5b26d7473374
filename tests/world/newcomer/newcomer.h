// A newcomer to the starter world, played over the wire at a human pace: it walks the road from
// the town through the fields (where it hunts three goblins, one at a time, once it has taken
// the road's finds) and the forest (fetching the gate key) to the ruins and down the hatch into
// the crypt, picks up what lies on or beside its path, wears what it can, reads its scrolls,
// drinks a healing potion below 40% HP, fights what attacks it or blocks its way, walks back for
// 10 s when below 25% HP without a potion, and buys potions in town with its gold. Its choices
// that are left to chance (which way round, how quickly it reacts) come from its seed.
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
// A few times the slowest run seen, so that a run that stands still costs little.
constexpr auto RunLimit = std::chrono::minutes(3);
// The server puts back a step made within this long of a cast (or of a strike after one).
constexpr int CastLockMs = 1000;
constexpr int CastLockMarginMs = 100;
// The longest wait for the server's answer to a request before it goes on without it.
constexpr int SettleMs = 5000;
// The goblins it hunts in the fields, and the share of its HP (and, knowing Firebolt, of its
// mana) it rests up to before each.
constexpr int GoblinsToHunt = 3;
constexpr int HuntHpPercent = 60;
constexpr int HuntMpPercent = 25;
// After a cast that found no target, it strikes instead for a while.
constexpr int CastRefusedMs = 3000;

struct Outcome {
    bool reached = false;
    int deaths = 0;
    double seconds = 0;
    int experience = 0;
    int goblins = 0;  // fields' goblins killed
    std::string end;  // why the run ended, for the log
};

class Newcomer {
  public:
    explicit Newcomer(unsigned seed) : seed_(seed), random_(seed) {}

    // Makes the account and a character of the class, enters the world and plays the route.
    Outcome Play(int classNum) {
        const auto start = Clock::now();
        GameClient maker;
        if (!maker.Connect()) {
            return {false, 0, 0, 0, 0, "no connection"};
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
                std::ostringstream where;
                where << "out of time on map " << view_.map << " at (" << view_.x << ", " << view_.y
                      << "), " << doing_;
                outcome.end = where.str();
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
        outcome.goblins = kills_["Goblin"];
        if (outcome.reached) {
            outcome.end = "reached the crypt";
        } else {
            Trace(outcome.end);
            Tell(outcome.end);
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
        if (view_.map == 2 && Hunt()) {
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
                doing_ = "using its bag's slot " + std::to_string(slot);
                Send("USEITEM", {std::to_string(slot)});
                Pump(StepMs);
                if (type == ItemTypeSpell) {
                    Settle();  // the spell list it asks for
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
            doing_ = "drinking a potion";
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
                Elapsed(lastCast_) < StrikeMs + 50 || Elapsed(castRefused_) < CastRefusedMs) {
                continue;
            }
            if (at) {
                Send("search", {std::to_string(at->x), std::to_string(at->y)});
            }
            doing_ = "casting " + name;
            lastCast_ = Clock::now();
            justCast_ = true;
            lastSpell_ = name;
            Send("cast", {std::to_string(slot)});
            Pump(StepMs);
            return true;
        }
        return false;
    }

    // The NPC to fight: the nearest one near that it struck, else the nearest one near that hit
    // it or called out to it lately; so it finishes one fight before it takes up another.
    std::optional<int> Foe() const {
        std::optional<int> best;
        int bestDistance = 4;
        bool bestEngaged = false;
        for (int slot = 1; slot <= MapNpcSlotCount; ++slot) {
            const WorldView::Npc& npc = view_.npcs[slot];
            if (npc.num == 0 || futile_.contains(slot)) {
                continue;
            }
            const bool engaged = engaged_.contains(slot);
            const bool hostile =
                engaged || (angered_.contains(npcNames_[npc.num]) && Clock::now() < angryUntil_);
            const int distance = CellDistance(Here(), {npc.x, npc.y});
            if (hostile && distance < 4 &&
                (engaged > bestEngaged || (engaged == bestEngaged && distance < bestDistance))) {
                best = slot;
                bestDistance = distance;
                bestEngaged = engaged;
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
        doing_ = "fighting a " + npcNames_[view_.npcs[*foe].num];
        return Engage(*foe);
    }

    // Firebolt at the NPC when it may, else a strike when beside it, else a step toward it; false
    // when there is no way to it.
    bool Engage(int slot) {
        const Cell at{view_.npcs[slot].x, view_.npcs[slot].y};
        if (CellDistance(Here(), at) <= 3 && Cast("Firebolt", at)) {
            engaged_.insert(slot);
            return true;
        }
        if (CellDistance(Here(), at) == 1) {
            Strike(slot, at);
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
        struck_ = slot;
        Send("attack");
        Pump(StepMs);
    }

    // An item on its cell is picked up; one beside it is stepped onto. A place whose item stays
    // after the server's answer is passed over until another item is laid there.
    bool PickUp() {
        for (int slot = 1; slot <= MapItemSlotCount; ++slot) {
            // A copy: the slot itself changes with the answer.
            const WorldView::Ground item = view_.ground[slot];
            const Cell at{item.x, item.y};
            if (item.num == 0 || CellDistance(Here(), at) > 1 || skipped_.contains(PlaceKey(at))) {
                continue;
            }
            doing_ = "picking up item " + std::to_string(item.num) + " at (" +
                     std::to_string(at.x) + ", " + std::to_string(at.y) + ")";
            if (at == Here()) {
                const int heard = pickUpsHeard_;
                Send("mapgetitem");
                Settle();
                const WorldView::Ground& now = view_.ground[slot];
                if (pickUpsHeard_ == heard && now.num == item.num && now.x == item.x &&
                    now.y == item.y) {
                    skipped_.insert(PlaceKey(at));  // the bag is full, or it is not for us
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

    int PlaceKey(Cell at) const { return view_.map * 1000 + at.y * MapWidth + at.x; }

    // Once it has taken the fields' road's finds: the nearest goblin, until three have fallen;
    // first it rests up, and with Firebolt it burns the goblin from a few cells away.
    bool Hunt() {
        roadWalked_ = roadWalked_ || !RoadFind();
        const bool firebolt = Knows("Firebolt");
        // Bare hands hurt a goblin little, a Mage's not at all: it hunts with a weapon or Firebolt.
        const bool armed = worn_[ItemTypeWeapon] != 0 || firebolt;
        // It rests also after the last goblin, before it walks on.
        if (roadWalked_ && !rested_ &&
            (view_.hp * 100 < view_.fullHp * HuntHpPercent ||
             (firebolt && mp_ * 100 < fullMp_ * HuntMpPercent))) {
            doing_ = "resting before its next goblin";
            Pump(StepMs);
            return true;
        }
        if (!roadWalked_ || !armed || kills_["Goblin"] >= GoblinsToHunt) {
            rested_ = roadWalked_;
            return false;
        }
        std::optional<int> prey;
        for (int slot = 1; slot <= MapNpcSlotCount; ++slot) {
            const WorldView::Npc& npc = view_.npcs[slot];
            if (npc.num != 0 && npcNames_[npc.num] == "Goblin" && !futile_.contains(slot) &&
                (!prey || CellDistance(Here(), {npc.x, npc.y}) <
                              CellDistance(Here(), {view_.npcs[*prey].x, view_.npcs[*prey].y}))) {
                prey = slot;
            }
        }
        if (!prey) {
            doing_ = "waiting for a goblin to come back";
            Pump(StepMs);
            return true;
        }
        const Cell at{view_.npcs[*prey].x, view_.npcs[*prey].y};
        doing_ =
            "hunting the goblin at (" + std::to_string(at.x) + ", " + std::to_string(at.y) + ")";
        if (!Engage(*prey)) {
            Pump(StepMs);
        }
        return true;
    }

    bool Knows(const std::string& spell) const {
        for (int slot = 1; slot <= SpellSlotCount; ++slot) {
            if (spellSlots_[static_cast<std::size_t>(slot)] != 0 &&
                spellNames_[spellSlots_[static_cast<std::size_t>(slot)]] == spell) {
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
        doing_ = "shopping";
        if (trade_.empty()) {
            Send("trade");
            Settle();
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
                Settle();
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
                if (const auto find = RoadFind()) {
                    return Head(*find, -1);  // picked up on arrival, as any item
                }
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

    // In the fields: an item lying on the road or beside it, which it goes for before it hunts or
    // walks on (a shortest way east may pass beside the road's finds).
    std::optional<Cell> RoadFind() const {
        for (int slot = 1; slot <= MapItemSlotCount; ++slot) {
            const WorldView::Ground& item = view_.ground[slot];
            const Cell at{item.x, item.y};
            if (item.num != 0 && std::abs(item.y - 6) <= 1 && !skipped_.contains(PlaceKey(at))) {
                return at;
            }
        }
        return std::nullopt;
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
        doing_ = "heading for (" + std::to_string(target.x) + ", " + std::to_string(target.y) + ")";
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
        doing_ = "walking back to rest";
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

    // The server puts back a step made within a second of a cast (or of a strike after it); like
    // the game's own client, the newcomer waits that second out. The first step after it waits for
    // the server's word: a step put back, heard of only after the next step went, would leave the
    // newcomer's place out of step with the server's for good.
    void Step(int dir) {
        if (justCast_) {
            const int locked =
                CastLockMs + CastLockMarginMs - Elapsed(std::max(lastCast_, lastStrike_));
            if (locked > 0) {
                Pump(std::min(locked, StepMs));
                return;
            }
        }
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
            if (justCast_) {
                putBack_ = false;
                Settle();
                justCast_ = putBack_;
            }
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
              << "/" << view_.fullHp << " MP " << mp_ << ", " << doing_ << "] " << line;
        if (trace_) {
            std::cerr << where.str() << '\n';
        }
        lastLines_.push_back(where.str());
        if (lastLines_.size() > 30) {
            lastLines_.pop_front();
        }
    }
    // The last lines heard, on standard error for the log, before what they led to.
    void Tell(const std::string& what) const {
        if (trace_) {
            return;  // already printed as they came
        }
        for (const std::string& line : lastLines_) {
            std::cerr << "seed " << seed_ << ' ' << line << '\n';
        }
        std::cerr << "seed " << seed_ << ": " << what << std::endl;
    }
    void Wait(int ms) { Pump(ms); }

    // Reads and keeps every message that comes within ms.
    void Pump(int ms) {
        PumpUntil(ms, [] { return false; });
    }

    // Reads and keeps the messages that come within ms, until done says so.
    template <typename Done>
    void PumpUntil(int ms, Done done) {
        const auto until = Clock::now() + std::chrono::milliseconds(ms);
        while (!done()) {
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

    // The server answers a player's requests in order: once the spell list asked for now has
    // come, so has every answer to what was sent before it, however slow the server is.
    void Settle() {
        const int asked = ++spellListsAsked_;
        Send("spells");
        PumpUntil(SettleMs, [&] { return spellListsHeard_ >= asked; });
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
        if (name == "MAPDATA" || view_.map != mapBefore || name == "PLAYERWORNEQ") {
            futile_.clear();
        }
        if (name == "NPCDEAD") {
            engaged_.erase(field(1));
            futile_.erase(field(1));
        } else if (name == "PLAYERWORNEQ") {
            worn_[ItemTypeArmor] = field(1);
            worn_[ItemTypeWeapon] = field(2);
            worn_[ItemTypeHelmet] = field(3);
            worn_[ItemTypeShield] = field(4);
        } else if (name == "PLAYERMP") {
            fullMp_ = field(1);
            mp_ = field(2);
        } else if (name == "PLAYERXY") {
            putBack_ = true;
        } else if (name == "SPAWNITEM" && field(2) != 0) {
            skipped_.erase(PlaceKey({field(5), field(6)}));  // another chance at this place
        } else if (name == "SPELLS") {
            ++spellListsHeard_;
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
        // Its target was not the NPC it meant (a click on an item under it names the item).
        if (said == "Could not cast spell!") {
            castRefused_ = Clock::now();
            return;
        }
        // A foe its strikes cannot hurt is left alone, unless it fights back.
        if (said == "Your attack does nothing.") {
            engaged_.erase(struck_);
            futile_.insert(struck_);
            return;
        }
        if (said.starts_with("You picked up ")) {
            ++pickUpsHeard_;
            return;
        }
        // "You hit a Goblin with a Oak Staff for 3 hit points, killing it."
        if (said.starts_with("You hit a ") && said.ends_with(", killing it.")) {
            const std::string rest = said.substr(10);
            const std::string name =
                rest.substr(0, std::min(rest.find(" with a "), rest.find(" for ")));
            ++kills_[name];
            angered_.erase(name);
            return;
        }
        if (said.starts_with("You have gained ") && said.ends_with(" experience points.")) {
            experience_ += WorldView::Number(said.substr(16));
            return;
        }
        if (said.starts_with("You lost ") && said.ends_with("experience points.")) {
            ++deaths_;
            Tell("death " + std::to_string(deaths_));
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
    const unsigned seed_;
    std::mt19937 random_;
    GameClient client_;
    WorldView view_;
    int experience_ = 0, mp_ = 0, fullMp_ = 0, deaths_ = 0, shopRefused_ = -1;
    int spellListsAsked_ = 0, spellListsHeard_ = 0, pickUpsHeard_ = 0;
    bool justCast_ = false, putBack_ = false, roadWalked_ = false, rested_ = false;
    std::map<std::string, int> kills_;          // by the NPC's name
    std::string doing_ = "entering the world";  // for the log of a run that fails
    std::array<int, ItemTypeSpell + 1> worn_{};
    std::array<int, 256> itemTypes_{};
    std::array<std::string, 256> npcNames_{};
    std::array<std::string, 256> spellNames_{};
    std::array<int, SpellSlotCount + 1> spellSlots_{};
    std::map<std::string, int> mpShort_;  // the mana at which a spell was refused
    std::string lastSpell_;
    std::vector<TradeLine> trade_;
    std::set<int> tried_, skipped_, engaged_, futile_;
    int struck_ = 0;
    std::set<std::string> angered_;
    std::deque<std::string> lastLines_;
    Clock::time_point blockedSince_{}, angryUntil_{}, retreatUntil_{}, lastStep_{}, lastStrike_{},
        lastCast_{}, castRefused_{};
    Clock::time_point lastMessage_ = Clock::now();
};

}  // namespace newcomer
