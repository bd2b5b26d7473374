// Spells over the wire against the real server: a player clicks another player's cell to make it
// the target, asks for its spell list and heals that player.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "e2e/account_world.h"

namespace {

class SpellTargetOverTheWire : public ::testing::Test {
  protected:
    void SetUp() override {
        world_.AddMap(SeedMap{1, 0, 0, 0, 0, 0, {}});
        // Heal costs its 5 points of mana: the spell file keeps no level requirement.
        world_.Process().WriteFile("data/spells.ini",
                                   "[SPELL1]\r\nName=Heal\r\nClassReq=0\r\nType=0\r\nData1=5\r\n");
        world_.AddAccount("AnnAcct", "pw1", {{"Ann", 1, 1, 8, 6}});
        world_.AddAccount("BobAcct", "pw2", {{"Bob", 0, 1, 9, 6}});
        // Ann, a mage, has full mana (20) and knows Heal in her first spell slot.
        const std::string annFile = "accounts/annacct.ini";
        world_.Process().WriteFile(annFile,
                                   world_.Process().ReadFile(annFile) + "MP=20\r\nSpell1=1\r\n");
        world_.Start();
    }
    void TearDown() override { world_.Stop(); }

    SeededServer world_;
};

TEST_F(SpellTargetOverTheWire, ClickingAPlayerThenHealingIt) {
    GameClient ann = InTheWorld("AnnAcct", "pw1");
    GameClient bob = InTheWorld("BobAcct", "pw2");

    ann.Send("search", {"9", "6"});
    std::optional<Pieces> hint = ann.SkipTo("PLAYERMSG");
    ASSERT_TRUE(hint);
    EXPECT_EQ(*hint, (Pieces{"PLAYERMSG", "This would be an even fight.", "15"}));
    EXPECT_EQ(ann.Next(), (Pieces{"PLAYERMSG", "Your target is now Bob.", "14"}));

    ann.Send("spells");
    std::optional<Pieces> spells = ann.SkipTo("SPELLS");
    ASSERT_TRUE(spells);
    Pieces expected(21, "0");
    expected[0] = "SPELLS";
    expected[1] = "1";
    EXPECT_EQ(*spells, expected);

    ann.Send("cast", {"1"});
    EXPECT_EQ(ann.Next(), (Pieces{"MAPMSG", "Ann casts Heal on Bob.", "9"}));
    EXPECT_EQ(ann.Next(), (Pieces{"PLAYERMP", "20", "15"}));

    // Bob, a warrior of full HP 18, had 10.
    std::optional<Pieces> cast = bob.SkipTo("MAPMSG");
    ASSERT_TRUE(cast);
    EXPECT_EQ(*cast, (Pieces{"MAPMSG", "Ann casts Heal on Bob.", "9"}));
    EXPECT_EQ(bob.Next(), (Pieces{"PLAYERHP", "18", "15"}));
}

}  // namespace
