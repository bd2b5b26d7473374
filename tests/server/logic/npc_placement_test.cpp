// Placing the NPCs of a map, their step rules and vitals, and an administrator's map respawn.
#include "server/logic/npc_placement.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "common/program_folder.h"
#include "server/logic/dispatcher.h"
#include "server/logic/map_seeding.h"
#include "server/support/npc_world.h"

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Checks how NPCs get onto a map and move about on it, calling the placement functions directly
// and, for the map respawn, going through the dispatcher. A test first fills the shared world
// tables: a catalogue entry, the map's Npc slot and tiles, and often a player who stands there to
// receive the announcements. Where the outcome depends on chance, Draws scripts the random numbers
// beforehand as pairs of result and bound. Results are then read from MapNpcs and from the
// messages queued for a player's slot.
class NpcPlacement : public NpcWorldTest {
  protected:
    void FillMap(int map, Byte type) {
        for (int x = 0; x < MapWidth; ++x) {
            for (int y = 0; y < MapHeight; ++y) {
                Maps[map].Tile[x][y].Type = type;
            }
        }
    }
};

TEST_F(NpcPlacement, VitalsFollowTheCatalogueWithoutOverflow) {
    // Full HP is the product of the last two arguments, 200 x 200 = 40000, which a signed 16-bit
    // number cannot hold. Full MP and SP are twice MAGI and SPEED: 2 x 255 = 510, too large for a
    // byte, and 2 x 7 = 14.
    NpcEntry& big = Catalogue(1, "Ogre", 200, 200);
    big.MAGI = 255;
    big.SPEED = 7;
    EXPECT_EQ(NpcFullHP(1), 40000);
    EXPECT_EQ(NpcFullMP(1), 510);
    EXPECT_EQ(NpcFullSP(1), 14);
    // Numbers 0 and 256 name no catalogue entry; the functions answer 0 for them.
    EXPECT_EQ(NpcFullHP(0), 0);
    EXPECT_EQ(NpcFullHP(256), 0);
    EXPECT_EQ(NpcHPRegenStep(0), 0);
    // Pairs of DEF and expected step: a third of DEF rounded down, but at least 1. So 2 gives 1
    // instead of 0, 9 gives 3 and 200 gives 66.
    const std::pair<int, int> regen[] = {{0, 1}, {2, 1}, {3, 1}, {9, 3}, {200, 66}};
    for (const auto& [def, step] : regen) {
        Catalogue(2, "Rat", 1, def);
        EXPECT_EQ(NpcHPRegenStep(2), step) << "DEF " << def;
    }
}

TEST_F(NpcPlacement, PlacesOnTheFirstWalkableTryWithFullVitals) {
    Catalogue(3, "Wolf", 5, 4).MAGI = 3;
    Maps[7].Npc[2] = 3;
    Maps[7].Tile[2][3].Type = TileBlocked;
    MapNpc& npc = MapNpcs[7][2];
    // Leftovers of the slot's previous NPC. Placing must clear the target, yet keep both times as
    // they are, which the checks below tell apart.
    npc.TargetSlot = 9;
    npc.DiedAt = 1234;
    npc.LastStrikeAt = 777;
    Stand(1, "Ann", 7, 0, 0);
    // Direction left, then a blocked try at (2, 3), then (5, 6).
    Draws({{2, 4}, {2, 16}, {3, 12}, {5, 16}, {6, 12}});
    PlaceMapNpc(2, 7);
    EXPECT_EQ(npc.Num, 3);
    EXPECT_EQ(npc.TargetSlot, 0);
    EXPECT_EQ(npc.HP, 20);
    EXPECT_EQ(npc.MP, 6);
    EXPECT_EQ(npc.Dir, DirLeft);
    EXPECT_EQ(npc.X, 5);
    EXPECT_EQ(npc.Y, 6);
    EXPECT_EQ(npc.DiedAt, 1234);
    EXPECT_EQ(npc.LastStrikeAt, 777);
    // The fields are slot, NPC number, x, y and direction, the same values that were just stored.
    EXPECT_THAT(transport_.Take(1), ElementsAre(Msg("SPAWNNPC", {"2", "3", "5", "6", "2"})));
    // No scripted number is left over, so placement stopped trying at the first walkable cell.
    EXPECT_TRUE(rolls_.empty());
}

TEST_F(NpcPlacement, FallsBackToTheLastWalkableCellOfTheScan) {
    Catalogue(1, "Bat", 1, 1);
    Maps[4].Npc[1] = 1;
    FillMap(4, TileBlocked);
    Maps[4].Tile[15][11].Type = TileWalkable;
    Maps[4].Tile[3][2].Type = TileWalkable;
    Stand(1, "Ann", 4, 0, 0);
    PlaceMapNpc(1, 4);  // every try draws 0: cell (0, 0), blocked
    // One draw for the direction, then 100 tries that take two draws each, x and y. After that the
    // map is scanned without chance.
    EXPECT_EQ(unscripted_, 1 + 200);
    // Both (3, 2) and (15, 11) are walkable; the scan runs on after the first hit and keeps the
    // later one.
    EXPECT_EQ(MapNpcs[4][1].X, 15);
    EXPECT_EQ(MapNpcs[4][1].Y, 11);
    EXPECT_THAT(transport_.Take(1), ElementsAre(Msg("SPAWNNPC", {"1", "1", "15", "11", "0"})));
}

TEST_F(NpcPlacement, AMapWithoutWalkableCellAnnouncesNothing) {
    Catalogue(1, "Bat", 2, 3);
    Maps[4].Npc[1] = 1;
    // An item tile does not count as walkable for placement, although an NPC may step onto one, as
    // StepRules shows.
    FillMap(4, TileItem);
    MapNpcs[4][1].X = 9;
    Stand(1, "Ann", 4, 0, 0);
    PlaceMapNpc(1, 4);
    // Number and full HP (2 x 3 = 6) are written before a cell is looked for, so they change even
    // when none is found. The old x stays and nothing is sent.
    EXPECT_EQ(MapNpcs[4][1].Num, 1);
    EXPECT_EQ(MapNpcs[4][1].HP, 6);
    EXPECT_EQ(MapNpcs[4][1].X, 9);
    EXPECT_THAT(transport_.Take(1), IsEmpty());
}

TEST_F(NpcPlacement, ASlotWithoutCatalogueNumberKeepsItsNpc) {
    MapNpcs[4][5].Num = 8;
    MapNpcs[4][5].HP = 3;
    // Map 4 names no NPC for slot 5, so the one there is left alone rather than removed. Slot 6
    // and map 1001 are refused as well, and none of the three calls uses up a random number.
    PlaceMapNpcs(4);
    PlaceMapNpc(6, 4);
    PlaceMapNpc(1, 1001);
    EXPECT_EQ(MapNpcs[4][5].Num, 8);
    EXPECT_EQ(MapNpcs[4][5].HP, 3);
    EXPECT_EQ(unscripted_, 0);
}

TEST_F(NpcPlacement, StartUpPlacesTheNpcsOfEveryMap) {
    Catalogue(1, "Bat", 1, 1);
    Maps[1].Npc[1] = 1;
    Maps[1000].Npc[5] = 1;
    PlaceAllMapNpcs();
    EXPECT_EQ(MapNpcs[1][1].Num, 1);
    EXPECT_EQ(MapNpcs[1000][5].Num, 1);
    EXPECT_EQ(MapNpcs[1][2].Num, 0);
}

TEST_F(NpcPlacement, NpcsAndPlayersDoNotBlockPlacement) {
    Catalogue(1, "Bat", 1, 1);
    Maps[2].Npc[1] = 1;
    Maps[2].Npc[2] = 1;
    Stand(1, "Ann", 2, 4, 4);
    // Both NPCs draw (4, 4), the cell Ann stands on. Placement looks at the tile alone; occupied
    // cells matter for steps.
    Draws({{0, 4}, {4, 16}, {4, 12}, {0, 4}, {4, 16}, {4, 12}});
    PlaceMapNpcs(2);
    EXPECT_EQ(MapNpcs[2][1].X, 4);
    EXPECT_EQ(MapNpcs[2][2].X, 4);
    EXPECT_EQ(MapNpcs[2][2].Y, 4);
}

TEST_F(NpcPlacement, StepRules) {
    Catalogue(1, "Bat", 1, 1);
    // NPC 1 at (5, 5) is the one tested: NPC 2 is to its right, Ann to its left, an item tile
    // above, and below it a cell that is taken on Bob's map but free on this one.
    LiveNpc(3, 1, 1, 5, 5);
    LiveNpc(3, 2, 1, 6, 5);
    LiveNpc(3, 3, 1, 5, 3);
    MapNpcs[3][3].Num = 0;  // dead: its last cell does not block
    Stand(1, "Ann", 3, 4, 5);
    Stand(2, "Bob", 4, 5, 6);  // another map
    Maps[3].Tile[5][4].Type = TileItem;
    EXPECT_TRUE(NpcStepAllowed(3, 1, DirUp));
    EXPECT_TRUE(NpcStepAllowed(3, 1, DirDown));
    EXPECT_FALSE(NpcStepAllowed(3, 1, DirLeft));   // Ann
    EXPECT_FALSE(NpcStepAllowed(3, 1, DirRight));  // the second NPC
    EXPECT_FALSE(NpcStepAllowed(3, 2, DirLeft));   // the first NPC
    EXPECT_TRUE(NpcStepAllowed(3, 2, DirRight));
    MapNpcs[3][1].Y = 4;
    EXPECT_TRUE(NpcStepAllowed(3, 1, DirUp));  // onto the dead NPC's cell
    // Direction 4 is past the last of the four, 0 to 3; slot 6 and map 0 are refused in the same
    // way.
    EXPECT_FALSE(NpcStepAllowed(3, 1, 4));
    EXPECT_FALSE(NpcStepAllowed(3, 6, DirUp));
    EXPECT_FALSE(NpcStepAllowed(0, 1, DirUp));

    // NPC 1 now stands at (5, 4), so a step right leads to (6, 4). Nobody is on that cell, which
    // leaves the tile type as the sole reason for a refusal.
    const Byte refused[] = {TileBlocked, TileWarp, TileNpcAvoid, TileKey, TileKeyOpen};
    for (Byte type : refused) {
        Maps[3].Tile[6][4].Type = type;
        EXPECT_FALSE(NpcStepAllowed(3, 1, DirRight)) << "type " << int(type);
    }
}

TEST_F(NpcPlacement, StepRefusedAtEveryMapEdge) {
    Catalogue(1, "Bat", 1, 1);
    LiveNpc(3, 1, 1, 0, 0);
    EXPECT_FALSE(NpcStepAllowed(3, 1, DirUp));
    EXPECT_FALSE(NpcStepAllowed(3, 1, DirLeft));
    // Moves the same NPC to the opposite corner: x runs from 0 to 15 and y from 0 to 11.
    LiveNpc(3, 1, 1, 15, 11);
    EXPECT_FALSE(NpcStepAllowed(3, 1, DirDown));
    EXPECT_FALSE(NpcStepAllowed(3, 1, DirRight));
    EXPECT_TRUE(NpcStepAllowed(3, 1, DirUp));
    EXPECT_TRUE(NpcStepAllowed(3, 1, DirLeft));
}

TEST_F(NpcPlacement, StepAndTurnAreAnnouncedToTheMap) {
    Catalogue(1, "Bat", 1, 1);
    LiveNpc(3, 2, 1, 5, 5, DirUp);
    Stand(1, "Ann", 3, 0, 0);
    Stand(2, "Bob", 4, 0, 0);
    StepNpc(3, 2, DirLeft, MovementWalking);
    TurnNpc(3, 2, DirDown);
    // Movement 3 and, below, direction 4 are out of range. Neither call may change the NPC or send
    // a message, hence exactly two messages for Ann.
    StepNpc(3, 2, DirDown, 3);
    TurnNpc(3, 2, 4);
    EXPECT_EQ(MapNpcs[3][2].X, 4);
    EXPECT_EQ(MapNpcs[3][2].Dir, DirDown);
    EXPECT_THAT(transport_.Take(1),
                ElementsAre(Msg("NPCMOVE", {"2", "4", "5", "2", "1"}), Msg("NPCDIR", {"2", "1"})));
    EXPECT_THAT(transport_.Take(2), IsEmpty());
}

TEST_F(NpcPlacement, MapRespawnRenewsGroundAndEveryNpcOfTheMap) {
    Catalogue(1, "Bat", 2, 2);
    Items[6].Name = "Apple";
    Maps[3].Tile[1][2].Type = TileItem;
    Maps[3].Tile[1][2].Arg1 = 6;
    Maps[3].Tile[1][2].Arg2 = 3;
    Stand(1, "Gm", 3, 0, 0);
    CurrentChar(1).Access = AccessGameMaster;
    for (int itemSlot : {4, 5, 9}) {  // dropped by players
        MapItems[3][itemSlot].Num = 7;
        // The y of each item equals its slot number, so the messages about cleared slots can be
        // told apart further down.
        MapItems[3][itemSlot].X = 2;
        MapItems[3][itemSlot].Y = static_cast<Byte>(itemSlot);
    }
    LiveNpc(3, 1, 1, 5, 5);
    MapNpcs[3][1].HP = 1;
    Maps[3].Npc[2] = 1;  // dead or never placed: placed too
    // NPC 1 gets direction 1 and cell (6, 6), NPC 2 direction 2 and cell (7, 7); slots are placed
    // in ascending order.
    Draws({{1, 4}, {6, 16}, {6, 12}, {2, 4}, {7, 16}, {7, 12}});
    std::filesystem::create_directories(PathInProgramFolder("logs"));
    FileLoggingOn = true;
    DispatchRequest(1, Request("MAPRESPAWN"));
    FileLoggingOn = false;
    std::ifstream log(PathInProgramFolder("logs/admin.log"));
    // Reads the whole log, not one line, so the check below looks for a substring.
    const std::string line((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
    EXPECT_THAT(line, ::testing::HasSubstr(": Gm has respawned map #3"));
    EXPECT_EQ(MapItems[3][1].Num, 6);
    EXPECT_EQ(MapItems[3][4].Num, 0);
    EXPECT_EQ(MapNpcs[3][1].HP, 4);
    EXPECT_EQ(MapNpcs[3][2].Num, 1);
    const std::vector<std::string> sent = transport_.Take(1);
    // Twenty cleared item slots, one item put down anew, two NPCs and the closing text make 24.
    // The test has to stop here on another count, because the checks below index into the list.
    ASSERT_EQ(sent.size(), 24u);
    for (int itemSlot = 1; itemSlot <= MapItemSlotCount; ++itemSlot) {
        // A cleared slot is announced with number 0 but still with its old position, for example x
        // 2 and y 9 for slot 9.
        const std::string y =
            itemSlot == 4 || itemSlot == 5 || itemSlot == 9 ? std::to_string(itemSlot) : "0";
        const std::string x = y == "0" ? "0" : "2";
        EXPECT_EQ(sent[itemSlot - 1],
                  Msg("SPAWNITEM", {std::to_string(itemSlot), "0", "0", "0", x, y}));
    }
    EXPECT_EQ(sent[20], Msg("SPAWNITEM", {"1", "6", "3", "0", "1", "2"}));
    EXPECT_EQ(sent[21], Msg("SPAWNNPC", {"1", "1", "6", "6", "1"}));
    EXPECT_EQ(sent[22], Msg("SPAWNNPC", {"2", "1", "7", "7", "2"}));
    EXPECT_EQ(sent[23], Text("Map respawned.", 1));
}

TEST_F(NpcPlacement, MapRespawnBelowGameMasterBoots) {
    Catalogue(1, "Bat", 2, 2);
    Stand(1, "Mod", 3, 0, 0);
    CurrentChar(1).Access = AccessModerator;
    Maps[3].Npc[1] = 1;
    DispatchRequest(1, Request("MAPRESPAWN"));
    // The access level is tested before anything is respawned: slot 1 stays empty and the
    // connection is closed.
    EXPECT_EQ(MapNpcs[3][1].Num, 0);
    EXPECT_THAT(transport_.closed, ElementsAre(1));
}

}  // namespace
