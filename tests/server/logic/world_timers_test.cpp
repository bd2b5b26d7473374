// The world timers: dead connections, the players' regeneration, key doors, the NPCs' targeting,
// movement, strikes, regeneration and respawn, the renewal of idle maps' items and the autosave.
#include "server/logic/world_timers.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <string>
#include <vector>

#include "common/background_work.h"
#include "common/program_folder.h"
#include "server/connections/player_connections.h"
#include "server/support/npc_world.h"
#include "server/world/account_files.h"

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Time and chance are under the test's control: now_ is the clock, Draws and Rolls script the
// random numbers, and rolls_ holds those not yet used. Tests move the clock, call a timer function
// directly and read the messages and world state. Most of the action is on map 5, where at least
// one player must stand for the NPCs and doors to be served.
class WorldTimers : public NpcWorldTest {
  protected:
    WorldTimers() {
        // The times and counters are globals that outlive a test. Starting them at the present
        // moment and at zero keeps regeneration or a save from falling due by accident.
        LastVitalsRegenAt = now_;
        LastNpcRegenAt = now_;
        RespawnTicks = 0;
        AutosaveTicks = 0;
        WeatherTicks = 0;
        DayPhaseTicks = 0;
        WeatherState = 0;
        DayPhase = 0;
    }

    // An NPC of catalogue number 1 that attacks on sight within range, in slot 1 of map 5.
    NpcEntry& Hunter(int x, int y, int range, int dir = DirDown) {
        NpcEntry& e = Catalogue(1, "Wolf", 10, 3);
        e.Range = static_cast<Byte>(range);
        LiveNpc(5, 1, 1, x, y, dir);
        return e;
    }

    MapNpc& Npc() { return MapNpcs[5][1]; }
};

TEST_F(WorldTimers, GameTickDropsSlotsWhoseConnectionWentAway) {
    Stand(1, "Ann", 5, 0, 0);
    Stand(2, "Bob", 5, 1, 0);
    transport_.connected.erase(2);
    Accounts[3].Login = "carl";  // logged in, then the socket failed
    // Slot 1 is playing and slot 4 was never used. Their drop counts must stay the same, so that
    // the tick drops only slots whose connection is gone.
    const auto dropsOf1 = SlotDropCount(1);
    const auto dropsOf4 = SlotDropCount(4);
    RunGameTick();
    EXPECT_TRUE(Accounts[1].InGame);
    EXPECT_FALSE(Accounts[2].InGame);
    EXPECT_TRUE(Accounts[3].Login.IsBlank());
    EXPECT_EQ(SlotDropCount(1), dropsOf1);
    EXPECT_EQ(SlotDropCount(4), dropsOf4);
    EXPECT_THAT(transport_.closed, ElementsAre(2, 3));
}

TEST_F(WorldTimers, PlayersRegenerateEveryTenSeconds) {
    Stand(1, "Ann", 5, 0, 0);
    CharacterRecord& c = CurrentChar(1);
    c.Level = 1;
    c.STR = 30;  // full HP 32
    c.DEF = 10;  // HP step 5
    c.MAGI = 4;  // full MP 6, step 2
    c.SPEED = 2;
    c.HP = 30;
    c.MP = 1;
    c.SP = 0;
    // Exactly ten seconds is not enough; the interval must be exceeded, which the extra
    // millisecond below does.
    now_ += 10000;
    RunGameTick();
    EXPECT_THAT(transport_.Take(1), IsEmpty());
    now_ += 1;
    RunGameTick();
    // 30 plus the step of 5 would be 35, so the full value of 32 caps it.
    EXPECT_EQ(c.HP, 32);
    EXPECT_EQ(c.MP, 3);
    EXPECT_EQ(c.SP, 2);
    EXPECT_EQ(LastVitalsRegenAt, now_);
    EXPECT_THAT(transport_.Take(1),
                ElementsAre(Msg("PLAYERHP", {"32", "32"}), Msg("PLAYERMP", {"6", "3"}),
                            Msg("PLAYERSP", {"4", "2"})));
}

TEST_F(WorldTimers, KeyDoorsCloseTogetherFiveSecondsAfterTheLastOpening) {
    Stand(1, "Ann", 5, 0, 0);
    Maps[5].Tile[7][2].Type = TileKey;
    Maps[5].Tile[3][4].Type = TileKey;
    Maps[6].Tile[3][4].Type = TileKey;
    DoorStates[5].DoorOpened[7][2] = 1;
    DoorStates[5].DoorOpened[3][4] = 1;
    DoorStates[6].DoorOpened[3][4] = 1;  // nobody on map 6
    // There is one time for each map, not for each door, which is why both doors close in the same
    // run.
    DoorStates[5].DoorOpenedAt = now_;
    now_ += 5000;
    RunWorldAI();
    EXPECT_EQ(DoorStates[5].DoorOpened[7][2], 1);
    now_ += 1;
    RunWorldAI();
    EXPECT_EQ(DoorStates[5].DoorOpened[7][2], 0);
    EXPECT_EQ(DoorStates[5].DoorOpened[3][4], 0);
    EXPECT_EQ(DoorStates[6].DoorOpened[3][4], 1);
    // Tiles are indexed column first, but the doors close row by row: the one in row 2 comes
    // before the one in row 4, though its column is higher.
    EXPECT_THAT(transport_.Take(1),
                ElementsAre(Msg("MAPKEY", {"7", "2", "0"}), Msg("MAPKEY", {"3", "4", "0"})));
}

TEST_F(WorldTimers, NpcTargetsTheFirstPlayerInItsSquare) {
    struct Case {
        int x, y, access;
        bool targeted;
    };
    // Range 3 around 5,5 covers 2 to 8 on both axes, corners included, so 9 and 1 are just
    // outside. The game master is ignored even on the NPC's own cell.
    const Case cases[] = {
        {8, 8, AccessPlayer, true},  {2, 2, AccessModerator, true}, {9, 8, AccessPlayer, false},
        {8, 9, AccessPlayer, false}, {1, 5, AccessPlayer, false},   {5, 5, AccessGameMaster, false},
    };
    for (const Case& c : cases) {
        Hunter(5, 5, 3).AttackSay = "Grr";
        Stand(2, "Ann", 5, c.x, c.y);
        CurrentChar(2).Access = static_cast<Byte>(c.access);
        TakeAll();
        RunWorldAI();
        EXPECT_EQ(Npc().TargetSlot, c.targeted ? 2 : 0) << c.x << "," << c.y;
        const std::vector<std::string> got = transport_.Take(2);
        if (c.targeted) {
            ASSERT_FALSE(got.empty());
            // Only the first message is compared, because the NPC may go on to move or strike in
            // the same run.
            EXPECT_EQ(got.front(), Text("A Wolf says, 'Grr' to you.", 7));
        } else {
            EXPECT_THAT(got, IsEmpty()) << c.x << "," << c.y;
        }
    }
}

TEST_F(WorldTimers, LowerSlotWinsAndGuardsTargetOnlyPlayerKillers) {
    NpcEntry& e = Hunter(5, 5, 4);
    // Bob is placed first and is just as near, so only the lower slot number explains why Ann is
    // chosen.
    Stand(4, "Bob", 5, 6, 6);
    Stand(2, "Ann", 5, 4, 4);
    RunWorldAI();
    EXPECT_EQ(Npc().TargetSlot, 2);

    e.Behavior = NpcBehaviorGuard;
    e.AttackSay = "Halt";
    Npc().TargetSlot = 0;
    TakeAll();
    RunWorldAI();
    EXPECT_EQ(Npc().TargetSlot, 0);
    EXPECT_THAT(transport_.Take(2), IsEmpty());
    // The guard passes over Ann in the lower slot, as she is no player killer, and takes Bob.
    CurrentChar(4).PK = 1;
    RunWorldAI();
    EXPECT_EQ(Npc().TargetSlot, 4);
    EXPECT_THAT(transport_.Take(4), ::testing::Contains(Text("A Wolf says, 'Halt' to you.", 7)));

    // Bob is still marked as a player killer here, and these two behaviours ignore even him.
    for (Byte passive : {NpcBehaviorAttackWhenAttacked, NpcBehaviorFriendly}) {
        e.Behavior = passive;
        Npc().TargetSlot = 0;
        RunWorldAI();
        EXPECT_EQ(Npc().TargetSlot, 0);
    }
}

TEST_F(WorldTimers, WanderingTakesOneStepInFour) {
    Catalogue(1, "Bat", 1, 1);
    LiveNpc(5, 1, 1, 5, 5);
    Stand(1, "Ann", 5, 0, 0);
    // Each pair is the number drawn and how many there were to draw from. Only a 1 out of 4 starts
    // a step, and a second draw then picks the direction.
    Draws({{0, 4}});
    RunWorldAI();
    EXPECT_THAT(transport_.Take(1), IsEmpty());
    Draws({{1, 4}, {DirRight, 4}});
    RunWorldAI();
    EXPECT_THAT(transport_.Take(1), ElementsAre(Msg("NPCMOVE", {"1", "6", "5", "3", "1"})));
    // The NPC now stands at 6,5, so this blocks the cell above it. Both draws are used, but it
    // stays where it is.
    Maps[5].Tile[6][4].Type = TileBlocked;
    Draws({{1, 4}, {DirUp, 4}});
    RunWorldAI();
    EXPECT_EQ(Npc().Y, 5);
    Npcs[1].Behavior = NpcBehaviorShopKeeper;
    Draws({{1, 4}, {DirDown, 4}});
    RunWorldAI();
    EXPECT_EQ(Npc().Y, 5);
    // The shopkeeper never drew, so both scripted numbers are left over.
    EXPECT_EQ(rolls_.size(), 2u);
}

TEST_F(WorldTimers, ChasingFollowsTheOrderOfTheDraw) {
    // The target lies up and to the right; each order takes its first direction that way.
    const std::pair<int, std::vector<std::string>> cases[] = {
        {0, {"5", "4", "0", "1"}},
        {1, {"6", "5", "3", "1"}},
        {2, {"5", "4", "0", "1"}},
        {3, {"6", "5", "3", "1"}},
    };
    // From 5,5 to a target at 9,1, orders 0 and 2 go up first and orders 1 and 3 go right first.
    // The expected fields are the new column, row, direction and a final 1.
    for (const auto& [order, move] : cases) {
        Hunter(5, 5, 0);
        Npc().TargetSlot = 2;
        Stand(2, "Ann", 5, 9, 1);
        TakeAll();
        Draws({{order, 5}});
        RunWorldAI();
        std::vector<std::string> fields{"1"};
        fields.insert(fields.end(), move.begin(), move.end());
        EXPECT_THAT(transport_.Take(2), ElementsAre(Msg("NPCMOVE", fields))) << "order " << order;
    }
    // Draw 4 tries no direction; the target is not adjacent, so one time in two it wanders.
    Hunter(5, 5, 0);
    Npc().TargetSlot = 2;
    Draws({{4, 5}, {1, 2}, {DirLeft, 4}});
    TakeAll();
    RunWorldAI();
    EXPECT_EQ(Npc().X, 4);
    // All three draws were used: the order, the chance to wander and the direction.
    EXPECT_TRUE(rolls_.empty());
}

TEST_F(WorldTimers, AnAdjacentTargetIsFacedNotStepped) {
    // All five orders are tried, including 4, which steps nowhere: facing the neighbour does not
    // depend on the draw.
    for (int order = 0; order < 5; ++order) {
        Hunter(5, 5, 0, DirUp);
        Npc().TargetSlot = 2;
        Npc().LastStrikeAt = now_;  // no strike in this tick
        Stand(2, "Ann", 5, 5, 6);
        TakeAll();
        Draws({{order, 5}});
        RunWorldAI();
        EXPECT_EQ(Npc().Y, 5);
        EXPECT_THAT(transport_.Take(2), ElementsAre(Msg("NPCDIR", {"1", "1"}))) << order;
        // Already facing the target, the NPC sends no second turn.
        RunWorldAI();
        EXPECT_THAT(transport_.Take(2), IsEmpty());
    }
}

TEST_F(WorldTimers, ATargetThatLeftTheMapIsForgotten) {
    Hunter(5, 5, 0);
    Npc().TargetSlot = 2;
    // Bob keeps map 5 occupied, so its NPCs are still run after Ann is gone.
    Stand(1, "Bob", 5, 0, 0);
    Stand(2, "Ann", 6, 9, 1);
    RunWorldAI();
    EXPECT_EQ(Npc().TargetSlot, 0);
    EXPECT_EQ(Npc().X, 5);
    EXPECT_EQ(Npc().Y, 5);
}

TEST_F(WorldTimers, NpcStrikesItsAdjacentTarget) {
    Hunter(5, 5, 0, DirDown);
    Npc().TargetSlot = 2;
    Stand(2, "Ann", 5, 5, 6);
    CurrentChar(2).HP = 20;
    CurrentChar(2).Level = 1;
    CurrentChar(2).STR = 20;  // full HP 22
    CurrentChar(2).DEF = 10;  // protection 2
    // Order 4 tries no step, and the NPC already faces down, so the strike comes without a move or
    // turn before it.
    Draws({{4, 5}});
    RunWorldAI();
    // Strength 10 less protection 2 is 8 damage, and 20 - 8 leaves 12.
    EXPECT_EQ(GetCharHP(2), 12);
    EXPECT_EQ(Npc().LastStrikeAt, now_);
    EXPECT_THAT(transport_.Take(2),
                ElementsAre(Msg("NPCATTACK", {"1"}), Msg("PLAYERHP", {"22", "12"}),
                            Text("A Wolf hit you for 8 hit points.", 12)));
    RunWorldAI();  // within the second
    EXPECT_EQ(GetCharHP(2), 12);

    // Here exactly one second is enough, unlike the regeneration and door intervals, which must be
    // exceeded.
    now_ += 1000;
    // Strength 2 less protection 2 leaves no damage, so only the text is sent, without NPCATTACK
    // or PLAYERHP.
    Npcs[1].STR = 2;
    RunWorldAI();
    EXPECT_THAT(transport_.Take(2), ElementsAre(Text("The Wolf's hit didn't even phase you!", 9)));

    now_ += 1000;
    Items[4].Name = "Buckler";
    Items[4].Type = ItemTypeShield;
    CurrentChar(2).Inv[2].Num = 4;
    CurrentChar(2).ShieldSlot = 2;
    Rolls({0.0, 0.75, 0.0});  // chase order 0, then the block's gate and roll
    RunWorldAI();
    EXPECT_THAT(transport_.Take(2), ElementsAre(Text("Your Buckler blocks the Wolf's hit!", 11)));
}

TEST_F(WorldTimers, NpcsRegenerateEveryTenSeconds) {
    Catalogue(1, "Bat", 10, 9);  // full 90, step 3
    LiveNpc(5, 1, 1, 5, 5);
    LiveNpc(5, 2, 1, 6, 6);
    Stand(1, "Ann", 5, 0, 0);
    MapNpcs[5][1].HP = 80;
    MapNpcs[5][2].HP = 89;
    now_ += 10000;
    RunWorldAI();
    EXPECT_EQ(MapNpcs[5][1].HP, 80);
    now_ += 1;
    RunWorldAI();
    EXPECT_EQ(MapNpcs[5][1].HP, 83);
    // 89 + 3 would be 92, so it stops at the full 90.
    EXPECT_EQ(MapNpcs[5][2].HP, 90);
    EXPECT_EQ(LastNpcRegenAt, now_);
    // A second run at the same moment adds nothing, because the time of the last regeneration was
    // moved forward.
    RunWorldAI();
    EXPECT_EQ(MapNpcs[5][1].HP, 83);
}

TEST_F(WorldTimers, DeadNpcComesBackAfterItsSpawnTimeWhileTheMapHasPlayers) {
    Catalogue(1, "Bat", 2, 2).SpawnSecs = 30;
    // The map's own list says which catalogue number slot 1 comes back as; the live slot is empty
    // until then.
    Maps[5].Npc[1] = 1;
    MapNpcs[5][1].DiedAt = now_;
    now_ += 30000;
    RunWorldAI();
    EXPECT_EQ(Npc().Num, 0);
    now_ += 1;
    // The time is now up, but an empty map is not served. The NPC returns on the first run after
    // Ann arrives.
    RunWorldAI();  // nobody on the map
    EXPECT_EQ(Npc().Num, 0);
    Stand(1, "Ann", 5, 0, 0);
    RunWorldAI();
    EXPECT_EQ(Npc().Num, 1);
    // Full HP is strength times defence, 2 * 2 = 4.
    EXPECT_EQ(Npc().HP, 4);
    EXPECT_THAT(NamesOf(transport_.Take(1)), ElementsAre("SPAWNNPC"));
}

TEST_F(WorldTimers, IdleMapsGetTheirItemsBackEvery120Ticks) {
    Stand(1, "Ann", 5, 0, 0);
    MapItems[5][1].Num = 3;
    MapItems[7][20].Num = 4;
    for (int tick = 1; tick < 120; ++tick) {
        RespawnIdleMapItems();
    }
    EXPECT_EQ(RespawnTicks, 119);
    EXPECT_EQ(MapItems[7][20].Num, 4);
    RespawnIdleMapItems();
    EXPECT_EQ(RespawnTicks, 0);
    // Nobody is on map 7, so the item lying there is cleared. Map 5 has Ann on it and keeps its
    // own.
    EXPECT_EQ(MapItems[7][20].Num, 0);
    EXPECT_EQ(MapItems[5][1].Num, 3);
    EXPECT_THAT(transport_.Take(1), IsEmpty());
}

TEST_F(WorldTimers, TheTenthSaveTickSavesEveryPlayerInTheWorld) {
    std::filesystem::create_directories(PathInProgramFolder("accounts"));
    for (int tick = 1; tick < 10; ++tick) {
        RunAutosave();
    }
    EXPECT_EQ(AutosaveTicks, 9);
    // The tenth tick resets the counter even with nobody to save, but then nothing is logged or
    // announced.
    RunAutosave();  // nobody in the world
    EXPECT_EQ(AutosaveTicks, 0);
    EXPECT_THAT(log_, IsEmpty());

    Stand(1, "Ann", 5, 0, 0);
    for (int tick = 1; tick < 10; ++tick) {
        RunAutosave();
    }
    EXPECT_FALSE(std::filesystem::exists(PathInProgramFolder("accounts/acct1.ini")));
    RunAutosave();
    // The save is written in the background, so it has to finish before the file is looked for.
    FinishBackgroundWork();
    EXPECT_TRUE(std::filesystem::exists(PathInProgramFolder("accounts/acct1.ini")));
    EXPECT_THAT(log_, ElementsAre("Saving all online players..."));
    EXPECT_THAT(transport_.Take(1),
                ElementsAre(Msg("GLOBALMSG", {"Saving all online players...", "13"})));
    EXPECT_EQ(AutosaveTicks, 0);
}

TEST_F(WorldTimers, TheAutosaveSavesOnePlayerAtEachTurnOfTheLoop) {
    std::filesystem::create_directories(PathInProgramFolder("accounts"));
    Stand(2, "Ann", 5, 0, 0);
    Stand(40, "Bea", 5, 1, 0);
    Stand(70, "Cid", 5, 2, 0);
    // One short of the tenth tick, so the next call starts the autosave.
    AutosaveTicks = 9;
    RunAutosave();
    // RunAutosave saves the first player itself, and each later turn of the loop saves one more,
    // in slot order.
    const std::vector<bool> expected[] = {
        {true, false, false}, {true, true, false}, {true, true, true}};
    for (const std::vector<bool>& saved : expected) {
        EXPECT_EQ((std::vector<bool>{AccountFileExists("acct2"), AccountFileExists("acct40"),
                                     AccountFileExists("acct70")}),
                  saved);
        // One turn of the loop: what came back from the writer, and the autosave's next step.
        ApplyFinishedBackgroundWork();
    }
    FinishBackgroundWork();
    EXPECT_TRUE(std::filesystem::exists(PathInProgramFolder("accounts/acct70.ini")));
}

TEST_F(WorldTimers, TimersKeepRunningWhenTheTickIsNegative) {
    Catalogue(1, "Bat", 2, 2).SpawnSecs = 1;
    Maps[5].Npc[1] = 1;
    Stand(1, "Ann", 5, 0, 0);
    // The millisecond clock is a signed 32-bit number that wraps from the largest value to the
    // smallest, so elapsed time has to be counted across the wrap. Since 0 that is 2147484148 ms,
    // far more than ten seconds.
    now_ = INT32_MIN + 500;
    LastVitalsRegenAt = 0;
    // 600 ms up to the largest value, 1 for the wrap and 500 after it make 1101, just over the
    // spawn time of one second.
    MapNpcs[5][1].DiedAt = INT32_MAX - 600;  // 1101 ms ago
    RunGameTick();
    EXPECT_EQ(LastVitalsRegenAt, now_);
    EXPECT_EQ(MapNpcs[5][1].Num, 1);
}

}  // namespace
