// Administrators' commands over the wire against the real server: a game master, made one in
// its account file, warps to another map and kicks a player.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e/world_player.h"

namespace {

// True when the message comes, whatever comes before it.
bool Receives(GameClient& client, const Pieces& wanted) {
    // Messages read on the way to the match are consumed, so a later check on the same client
    // starts after it. The search gives up when Next returns nothing.
    while (auto message = client.Next()) {
        if (*message == wanted) {
            return true;
        }
    }
    return false;
}

// Ann and Bob start on map 5 and Cid on map 9, so the warp has one witness on the map she leaves
// and one on the map she reaches.
class AdminCommandsOverTheWire : public ::testing::Test {
  protected:
    void SetUp() override {
        world_.AddMap({5, 3, 0, 0, 0, 0, {}});
        world_.AddMap({9, 4, 0, 0, 0, 0, {}});
        world_.AddAccount("AnnAcct", "pw1", {{"Ann", 0, 5, 4, 4, 0, /*access*/ 2}});
        world_.AddAccount("BobAcct", "pw1", {{"Bob", 0, 5, 10, 6}});
        world_.AddAccount("CidAcct", "pw1", {{"Cid", 0, 9, 3, 3}});
        world_.Start();
    }
    void TearDown() override { world_.Stop(); }

    Player Enter(const std::string& login) { return EnterWithFirstCharacter(login, "pw1"); }

    SeededServer world_;
};

TEST_F(AdminCommandsOverTheWire, AGameMasterWarpsToAMapAndKicksAPlayer) {
    Player ann = Enter("AnnAcct");
    Player bob = Enter("BobAcct");
    Player cid = Enter("CidAcct");
    // Draining waits until the third player is in, because a later entry also sends messages to
    // those already playing. After this, Next can be compared exactly.
    ann.client.Drain();
    bob.client.Drain();
    cid.client.Drain();

    ann.client.Send("WARPTO", {"9"});
    EXPECT_EQ(ann.client.Next(), (Pieces{"CHECKFORMAP", "9", "4"}));
    EXPECT_EQ(ann.client.Next(), (Pieces{"PLAYERMSG", "You have been warped to map #9", "9"}));
    // The field after the sprite is the map. Bob is told 0, which takes Ann off his map, while Cid
    // below is told 9.
    EXPECT_EQ(bob.client.Next(),
              (Pieces{"PLAYERDATA", ann.slot, "Ann", "1", "0", "4", "4", "0", "2", "0"}));
    // Until reads past the rest of the map exchange, so that the next message Ann reads is the
    // answer to REQUESTLOCATION.
    ann.client.Send("needmap", {"no"});
    ann.client.Until("MAPDONE");
    EXPECT_EQ(cid.client.Next(),
              (Pieces{"PLAYERDATA", ann.slot, "Ann", "1", "9", "4", "4", "0", "2", "0"}));

    ann.client.Send("REQUESTLOCATION");
    EXPECT_EQ(ann.client.Next(), (Pieces{"PLAYERMSG", "Map: 9, X: 4, Y: 4", "13"}));

    // A lower-case beginning of the name is enough: "bo" finds Bob.
    ann.client.Send("KICKPLAYER", {"bo"});
    const Pieces kicked{"GLOBALMSG", "Bob has been kicked from Velmar Engine by Ann!", "15"};
    EXPECT_EQ(bob.client.Next(), kicked);
    EXPECT_EQ(bob.client.Next(), (Pieces{"ALERTMSG", "You have been kicked by Ann!"}));
    EXPECT_TRUE(bob.client.ClosesAfterwards());
    // Bob's messages are pinned in order, the broadcast before his alert. The bystanders may hear
    // other news first, so here the broadcast need only come at some point.
    EXPECT_TRUE(Receives(ann.client, kicked));
    EXPECT_TRUE(Receives(cid.client, kicked));

    // A player is no administrator: the same command boots him.
    cid.client.Send("KICKPLAYER", {"Ann"});
    EXPECT_EQ(cid.client.SkipTo("ALERTMSG"), (Pieces{"ALERTMSG", LostConnectionText}));
    EXPECT_TRUE(cid.client.ClosesAfterwards());
    EXPECT_TRUE(Receives(ann.client,
                         {"GLOBALMSG", "CidAcct/Cid has been booted for (Admin Cloning)", "15"}));
}

}  // namespace
