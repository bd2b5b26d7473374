// A map upload against the real server: every player on the map is told of the new version and
// fetches the new map, players elsewhere hear nothing, and the map file holds the upload.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e/account_world.h"

namespace {

class MapUploadOverTheWire : public ::testing::Test {
  protected:
    void SetUp() override {
        world_.AddMap({12, 5, 0, 0, 0, 0, {}});
        world_.AddMap({40, 2, 0, 0, 0, 0, {}});
        world_.AddAccount("AnnAcct", "pw1", {{"Ann", 0, 12, 3, 4, 0, AccessGameMaster}});
        world_.AddAccount("BobAcct", "pw1", {{"Bob", 0, 12, 5, 6}});
        world_.AddAccount("CidAcct", "pw1", {{"Cid", 0, 40, 5, 6}});
        world_.Start();
    }
    void TearDown() override { world_.Stop(); }

    static constexpr int AccessGameMaster = 2;
    SeededServer world_;
};

TEST_F(MapUploadOverTheWire, PlayersOnTheMapFetchTheNewVersion) {
    GameClient ann = InTheWorld("AnnAcct", "pw1");
    GameClient bob = InTheWorld("BobAcct", "pw1");
    GameClient cid = InTheWorld("CidAcct", "pw1");
    ann.Drain();
    bob.Drain();
    cid.Drain();

    // Names map 40 and version 999; neither is read. Moral 1, music 3, all cells plain.
    Pieces upload{"40", "Harbour", "999", "1", "0", "0", "0", "0", "3"};
    upload.resize(1554, "0");
    ann.Send("MAPDATA", upload);

    EXPECT_EQ(ann.SkipTo("CHECKFORMAP"), (Pieces{"CHECKFORMAP", "12", "6"}));
    EXPECT_EQ(bob.SkipTo("CHECKFORMAP"), (Pieces{"CHECKFORMAP", "12", "6"}));
    EXPECT_TRUE(cid.StaysQuiet());

    bob.Send("needmap", {"yes"});
    const std::vector<Pieces> transfer = bob.Until("MAPDONE");
    ASSERT_FALSE(transfer.empty());
    const Pieces& map = transfer.front();
    ASSERT_EQ(map.size(), 1555u);
    EXPECT_EQ(map[0], "MAPDATA");
    EXPECT_EQ(map[1], "12");
    EXPECT_EQ(map[2], "Harbour");
    EXPECT_EQ(map[3], "6");
    EXPECT_EQ(map[4], "1");
    EXPECT_EQ(map[9], "3");

    const std::string file = world_.Process().ReadFile("maps/map12.dat");
    ASSERT_EQ(file.size(), 2925u);
    EXPECT_EQ(file.substr(0, 20), "Harbour             ");
    EXPECT_EQ(file[20], 6);  // the version, little-endian
    EXPECT_EQ(world_.Process().ReadFile("maps/map40.dat"), MapFileBytes({40, 2, 0, 0, 0, 0, {}}));
}

}  // namespace
