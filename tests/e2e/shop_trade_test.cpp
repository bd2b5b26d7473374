// A shop over the wire against the real server: the trade window of the map's shop, one trade
// row handing gold over for a helmet, a repair paid with what is left, and a forged row number.
#include <gtest/gtest.h>

#include <string>

#include "e2e/world_player.h"

namespace {

constexpr int ShopMap = 5;
constexpr int ShopByte = 38;  // the map file's shop number, after the boot place

class ShopOverTheWire : public ::testing::Test {
  protected:
    void SetUp() override {
        HoldmarProcess& server = world_.Process();
        server.WriteFile("data/items.ini",
                         "[ITEM1]\r\nName=Gold\r\nType=12\r\n"
                         "[ITEM2]\r\nName=Sword\r\nType=1\r\nData1=100\r\nData2=12\r\n"
                         "[ITEM3]\r\nName=Helmet\r\nType=3\r\nData1=30\r\nData2=4\r\n");
        server.WriteFile("data/shops.ini",
                         "[SHOP3]\r\nName=Armoury\r\nFixesItems=1\r\n"
                         "GiveItem2=1\r\nGiveValue2=50\r\nGetItem2=3\r\nGetValue2=1\r\n");
        std::string map = MapFileBytes({ShopMap, 0, 0, 0, 0, 0, {}});
        map[ShopByte] = 3;
        server.WriteFile("maps/map5.dat", map);
        world_.AddAccount("AnnAcct", "pw1", {{"Ann", 0, ShopMap, 4, 4}});
        // Her purse and a worn-down sword, in the one character's section.
        server.WriteFile("accounts/annacct.ini",
                         server.ReadFile("accounts/annacct.ini") +
                             "InvItemNum1=1\r\nInvItemVal1=80\r\n"
                             "InvItemNum2=2\r\nInvItemVal2=0\r\nInvItemDur2=40\r\n");
        world_.Start();
    }
    void TearDown() override { world_.Stop(); }

    SeededServer world_;
};

TEST_F(ShopOverTheWire, GoldBuysAHelmetAndRepairsASword) {
    Player ann = EnterWithFirstCharacter("AnnAcct", "pw1");
    ann.client.Drain();

    ann.client.Send("trade");
    Pieces window{"TRADE", "3", "1", "0", "0", "0", "0", "1", "50", "3", "1"};
    window.resize(3 + 4 * 8, "0");
    EXPECT_EQ(ann.client.Next(), window);

    ann.client.Send("traderequest", {"2"});
    EXPECT_EQ(ann.client.Next(), (Pieces{"PLAYERINVUPDATE", "1", "1", "30", "0"}));
    EXPECT_EQ(ann.client.Next(), (Pieces{"PLAYERINVUPDATE", "3", "3", "1", "30"}));
    EXPECT_EQ(ann.client.Next(), (Pieces{"PLAYERMSG", "The trade was successful!", "14"}));

    // 30 gold at 2 a point mends 15 of the 60 points missing.
    ann.client.Send("fixitem", {"2"});
    EXPECT_EQ(ann.client.Next(), (Pieces{"PLAYERINVUPDATE", "1", "1", "15", "0"}));
    EXPECT_EQ(ann.client.Next(),
              (Pieces{"PLAYERMSG", "Item has been partially fixed for 15 gold!", "9"}));

    ann.client.Send("traderequest", {"9"});
    EXPECT_EQ(ann.client.SkipTo("ALERTMSG"), (Pieces{"ALERTMSG", LostConnectionText}));
    EXPECT_TRUE(ann.client.ClosesAfterwards());

    // The boot saved her: the helmet, the gold left and the mended sword are in her file.
    world_.Stop();
    const std::string saved = world_.Process().ReadFile("accounts/annacct.ini");
    for (const char* line :
         {"InvItemVal1= 15", "InvItemNum3= 3", "InvItemDur3= 30", "InvItemDur2= 55"}) {
        EXPECT_NE(saved.find(std::string(line) + "\r\n"), std::string::npos) << line;
    }
}

}  // namespace
