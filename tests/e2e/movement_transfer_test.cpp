// Movement over the wire against the real server: players on one map see each other's steps, a
// step the map does not allow boots, and map edges and warp cells run the whole map transfer with
// movement held off until it is done.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e/world_player.h"

namespace {

class MovementOverTheWire : public ::testing::Test {
  protected:
    void SetUp() override {
        // Map 5: a blocked cell right of (4, 4), a warp below it to map 9 at (2, 3), map 7 above
        // it and nothing to its right.
        world_.AddMap({5, 3, 7, 0, 0, 0, {{5, 4, TileBlockedType}, {4, 5, TileWarpType, 9, 2, 3}}});
        world_.AddMap({7, 11, 0, 0, 0, 0, {}});
        world_.AddMap({9, 4, 0, 0, 0, 0, {}});
        world_.AddAccount("AnnAcct", "pw1", {{"Ann", 0, 5, 4, 4}});
        world_.AddAccount("BobAcct", "pw1", {{"Bob", 0, 5, 10, 6}});
        world_.AddAccount("CidAcct", "pw1", {{"Cid", 0, 7, 3, 3}});
        world_.AddAccount("EveAcct", "pw1", {{"Eve", 0, 5, 15, 2}});
        world_.AddAccount("FayAcct", "pw1", {{"Fay", 0, 5, 4, 0}});
        world_.Start();
    }
    void TearDown() override { world_.Stop(); }

    Player Enter(const std::string& login) { return EnterWithFirstCharacter(login, "pw1"); }

    static constexpr int TileBlockedType = 1;
    static constexpr int TileWarpType = 2;
    SeededServer world_;
};

TEST_F(MovementOverTheWire, AStepReachesTheOtherPlayerOnTheMap) {
    Player ann = Enter("AnnAcct");
    Player bob = Enter("BobAcct");
    Player cid = Enter("CidAcct");
    ann.client.Drain();
    bob.client.Drain();
    ann.client.Send("playermove", {"0", "1"});
    ann.client.Send("playermove", {"2", "2"});
    EXPECT_EQ(bob.client.Next(), (Pieces{"PLAYERMOVE", ann.slot, "4", "3", "0", "1"}));
    EXPECT_EQ(bob.client.Next(), (Pieces{"PLAYERMOVE", ann.slot, "3", "3", "2", "2"}));
    EXPECT_TRUE(ann.client.StaysQuiet());
    EXPECT_TRUE(cid.client.StaysQuiet());
}

TEST_F(MovementOverTheWire, AStepTheMapDoesNotAllowBoots) {
    Player ann = Enter("AnnAcct");  // at (4, 4), a blocked cell to the right
    Player eve = Enter("EveAcct");  // at (15, 2) on the right edge, no map beyond it
    Player bob = Enter("BobAcct");
    ann.client.Drain();
    eve.client.Drain();
    bob.client.Drain();
    ann.client.Send("playermove", {"3", "1"});
    EXPECT_EQ(ann.client.SkipTo("ALERTMSG"), (Pieces{"ALERTMSG", LostConnectionText}));
    EXPECT_TRUE(ann.client.ClosesAfterwards());
    EXPECT_EQ(
        bob.client.Next(),
        (Pieces{"GLOBALMSG", "AnnAcct/Ann has been booted for (Position Modification)", "15"}));
    EXPECT_EQ(bob.client.Next(), (Pieces{"GLOBALMSG", "Ann has left Velmar Engine!", "8"}));
    EXPECT_EQ(bob.client.Next(),
              (Pieces{"PLAYERDATA", ann.slot, "", "0", "0", "0", "0", "0", "0", "0"}));

    eve.client.Send("playermove", {"3", "2"});
    EXPECT_EQ(eve.client.SkipTo("ALERTMSG"), (Pieces{"ALERTMSG", LostConnectionText}));
    EXPECT_TRUE(eve.client.ClosesAfterwards());
    EXPECT_EQ(
        bob.client.SkipTo("GLOBALMSG"),
        (Pieces{"GLOBALMSG", "EveAcct/Eve has been booted for (Position Modification)", "15"}));
}

// Fay crosses the top edge into map 7, where Cid stands; a step during the transfer is ignored.
TEST_F(MovementOverTheWire, CrossingAnEdgeRunsTheWholeTransferInOrder) {
    Player fay = Enter("FayAcct");
    Player bob = Enter("BobAcct");
    Player cid = Enter("CidAcct");
    fay.client.Drain();
    bob.client.Drain();
    cid.client.Drain();

    fay.client.Send("playermove", {"0", "1"});
    EXPECT_EQ(fay.client.Next(), (Pieces{"CHECKFORMAP", "7", "11"}));
    EXPECT_EQ(bob.client.Next(),
              (Pieces{"PLAYERDATA", fay.slot, "Fay", "1", "0", "4", "0", "0", "0", "0"}));
    EXPECT_TRUE(bob.client.StaysQuiet()) << "no PLAYERMOVE for an edge crossing";

    fay.client.Send("playermove", {"0", "1"});
    fay.client.Send("playerdir", {"2"});
    EXPECT_TRUE(fay.client.StaysQuiet());
    EXPECT_TRUE(cid.client.StaysQuiet());

    fay.client.Send("needmap", {"YES"});
    const std::vector<Pieces> transfer = fay.client.Until("MAPDONE");
    EXPECT_EQ(NamesOf(transfer), (std::vector<std::string>{"MAPDATA", "MAPITEMDATA", "MAPNPCDATA",
                                                           "PLAYERDATA", "PLAYERDATA", "MAPDONE"}));
    ASSERT_EQ(transfer.size(), 6u);
    EXPECT_EQ(transfer[0].size(), 1555u);
    EXPECT_EQ(transfer[0][1], "7");
    EXPECT_EQ(transfer[0][3], "11");
    EXPECT_EQ(transfer[3][1], cid.slot);
    const Pieces fayOnMap7{"PLAYERDATA", fay.slot, "Fay", "1", "7", "4", "11", "0", "0", "0"};
    EXPECT_EQ(transfer[4], fayOnMap7);
    EXPECT_EQ(cid.client.Next(), fayOnMap7);

    // Movement is served again, from where the crossing put her.
    fay.client.Send("playermove", {"0", "1"});
    EXPECT_EQ(cid.client.Next(), (Pieces{"PLAYERMOVE", fay.slot, "4", "10", "0", "1"}));
    EXPECT_TRUE(bob.client.StaysQuiet());
}

TEST_F(MovementOverTheWire, AWarpCellMovesThenTransfersWithoutMapDataForNo) {
    Player ann = Enter("AnnAcct");
    Player bob = Enter("BobAcct");
    ann.client.Drain();
    bob.client.Drain();

    ann.client.Send("playermove", {"1", "1"});
    EXPECT_EQ(bob.client.Next(), (Pieces{"PLAYERMOVE", ann.slot, "4", "5", "1", "1"}));
    EXPECT_EQ(bob.client.Next(),
              (Pieces{"PLAYERDATA", ann.slot, "Ann", "1", "0", "4", "5", "1", "0", "0"}));
    EXPECT_EQ(ann.client.Next(), (Pieces{"CHECKFORMAP", "9", "4"}));

    ann.client.Send("needmap", {"no"});
    EXPECT_EQ(NamesOf(ann.client.Until("MAPDONE")),
              (std::vector<std::string>{"MAPITEMDATA", "MAPNPCDATA", "PLAYERDATA", "MAPDONE"}));
    EXPECT_TRUE(bob.client.StaysQuiet());
}

}  // namespace
