// Chat over the wire against the real server: what one player says reaches the others on the
// map and nobody elsewhere, and a private message reaches the one player it names.
#include <gtest/gtest.h>

#include <string>

#include "e2e/world_player.h"

namespace {

class ChatOverTheWire : public ::testing::Test {
  protected:
    void SetUp() override {
        world_.AddMap({5, 3, 0, 0, 0, 0, {}});
        world_.AddMap({7, 2, 0, 0, 0, 0, {}});
        world_.AddAccount("AnnAcct", "pw1", {{"Ann", 0, 5, 4, 4}});
        world_.AddAccount("BobAcct", "pw1", {{"Bob", 0, 5, 10, 6}});
        world_.AddAccount("CidAcct", "pw1", {{"Cid", 0, 7, 3, 3}});
        world_.Start();
    }
    void TearDown() override { world_.Stop(); }

    SeededServer world_;
};

TEST_F(ChatOverTheWire, TwoPlayersTalkOnTheirMapAndInPrivate) {
    Player ann = EnterWithFirstCharacter("AnnAcct", "pw1");
    Player bob = EnterWithFirstCharacter("BobAcct", "pw1");
    Player cid = EnterWithFirstCharacter("CidAcct", "pw1");
    for (Player* player : {&ann, &bob, &cid}) {
        player->client.Drain();
    }

    ann.client.Send("saymsg", {"hello, Bob"});
    const Pieces said{"MAPMSG", "Ann says, 'hello, Bob'", "7"};
    EXPECT_EQ(bob.client.Next(), said);
    EXPECT_EQ(ann.client.Next(), said);

    bob.client.Send("playermsg", {" an", "hi Ann"});
    EXPECT_EQ(ann.client.Next(), (Pieces{"PLAYERMSG", "Bob tells you, 'hi Ann'", "10"}));
    EXPECT_EQ(bob.client.Next(), (Pieces{"PLAYERMSG", "You tell Ann, 'hi Ann'", "10"}));

    bob.client.Send("playermsg", {"Zed", "anyone?"});
    EXPECT_EQ(bob.client.Next(), (Pieces{"PLAYERMSG", "Player is not online.", "15"}));

    EXPECT_TRUE(ann.client.StaysQuiet());
    EXPECT_TRUE(bob.client.StaysQuiet());
    EXPECT_TRUE(cid.client.StaysQuiet());
}

}  // namespace
