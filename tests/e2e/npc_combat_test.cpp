// Combat over the wire against the real server: a player strikes an NPC of its map until it dies,
// gains the experience, and sees the NPC come back after its spawn time.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "e2e/account_world.h"

namespace {

constexpr int TileBlockedType = 1;
// Longer than the NPC's one second of spawn time and a few game ticks.
constexpr int RespawnWaitMs = 4000;
// More than the time a player waits between two strikes.
constexpr int StrikeGapMs = 1000;
// Ann outlives this many of the rat's strikes.
constexpr int MaxStrikes = 6;

class NpcCombatOverTheWire : public ::testing::Test {
  protected:
    void SetUp() override {
        // Map 3 is blocked but for (8, 7), so the rat always stands right below Ann at (8, 6).
        SeedMap map{3, 0, 0, 0, 0, 0, {}};
        for (int y = 0; y < 12; ++y) {
            for (int x = 0; x < 16; ++x) {
                if (!(x == 8 && y == 7)) {
                    map.cells.push_back({x, y, TileBlockedType});
                }
            }
        }
        map.npcs = {1, 0, 0, 0, 0};
        world_.AddMap(map);
        world_.Process().WriteFile("data/npcs.ini",
                                   "[NPC1]\r\nName=Rat\r\nAttackSay=Squeak\r\nSpawnSecs=1\r\n"
                                   "Behavior=1\r\nRange=0\r\nSTR=2\r\nDEF=1\r\n");
        world_.AddAccount("AnnAcct", "pw1", {{"Ann", 0, 3, 8, 6, 1}});
        world_.Start();
    }
    void TearDown() override { world_.Stop(); }

    SeededServer world_;
};

TEST_F(NpcCombatOverTheWire, StrikingAnNpcToDeathGivesExperienceAndItComesBack) {
    GameClient ann = LoggedIn("AnnAcct", "pw1");
    ann.Send("usechar", {"1"});
    ann.Until("INGAME");
    ann.Send("needmap", {"no"});
    const std::vector<Pieces> transfer = ann.Until("MAPDONE");
    bool npcListed = false;
    for (const Pieces& message : transfer) {
        if (message.front() == "MAPNPCDATA") {
            npcListed =
                message.size() > 4 && message[1] == "1" && message[2] == "8" && message[3] == "7";
        }
    }
    EXPECT_TRUE(npcListed);
    ann.Drain();

    // HP 2, each strike does 1 (strength 1, no protection).
    ann.Send("attack");
    EXPECT_EQ(ann.SkipTo("PLAYERMSG"),
              (Pieces{"PLAYERMSG", "You hit a Rat for 1 hit points.", "15"}));
    EXPECT_EQ(ann.Next(), (Pieces{"PLAYERMSG", "A Rat says, 'Squeak' to you.", "7"}));
    // A strike within 950 ms of the last one is refused; meanwhile the rat strikes back, and its
    // regeneration may give back the point it lost, so Ann strikes until it dies.
    std::vector<Pieces> afterKill;
    bool dead = false;
    bool killed = false;
    bool gained = false;
    for (int strike = 0; strike < MaxStrikes && !dead; ++strike) {
        std::this_thread::sleep_for(std::chrono::milliseconds(StrikeGapMs));
        ann.Drain();
        ann.Send("attack");
        for (const Pieces& message : ann.Drain()) {
            if (dead) {
                afterKill.push_back(message);
            }
            dead = dead || message == Pieces{"NPCDEAD", "1"};
            killed =
                killed ||
                message == Pieces{"PLAYERMSG", "You hit a Rat for 1 hit points, killing it.", "12"};
            gained = gained ||
                     message == Pieces{"PLAYERMSG", "You have gained 4 experience points.", "9"};
        }
    }
    ASSERT_TRUE(dead);
    EXPECT_TRUE(killed);
    EXPECT_TRUE(gained);

    // Back after its one second of spawn time, on the map's one free cell.
    auto spawned = [](const Pieces& message) { return message.front() == "SPAWNNPC"; };
    auto found = std::find_if(afterKill.begin(), afterKill.end(), spawned);
    std::optional<Pieces> back;
    if (found != afterKill.end()) {
        back = *found;
    } else if (std::vector<Pieces> later = ann.Until("SPAWNNPC", RespawnWaitMs); !later.empty()) {
        back = later.back();
    }
    ASSERT_TRUE(back.has_value());
    ASSERT_EQ(back->size(), 6u);
    EXPECT_EQ(*back, (Pieces{"SPAWNNPC", "1", "1", "8", "7", (*back)[5]}));
}

}  // namespace
