// Shops as clients use them: the trade window, trade rows handing items and currency over and
// back, and repairs paid in gold, through the dispatcher.
#include "server/logic/trade.h"

#include <string>
#include <vector>

#include "server/logic/dispatcher.h"
#include "server/support/fake_transport.h"
#include "server/support/item_catalogue.h"
#include "server/support/wire_messages.h"
#include "server/world/storage_fixture.h"
#include "server/world/world.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Unscoped, so that a name converts to the plain item number the helpers take. The digits in the
// expected TRADE message are these same numbers.
enum CatalogueItem : int { Gold = 1, Sword = 2, Helmet = 3, Stone = 4, FireScroll = 5, Dagger = 6 };
constexpr int ShopMap = 5;
// Differs from the map number, so a mix-up of map and shop would show in the first field of TRADE.
constexpr int Bazaar = 7;

// Ann stands on map 5, whose shop is number 7; the folder is her own, as a boot saves her.
class Shopping : public StorageTest {
  protected:
    void SetUp() override {
        StorageTest::SetUp();
        MakeFolders({"accounts", "data", "logs"});
        // This is the highest class index, not a count: classes 0 and 1 both exist.
        MaxClasses = 1;
        Classes.Resize(1);
        Classes[0].Name = "Warrior";
        Classes[1].Name = "Mage";
        DefineItem(Gold, "Gold", ItemTypeCurrency);
        // The last two numbers are the full durability and the strength, here 100 and 12. The
        // repair prices below are worked out from them.
        DefineItem(Sword, "Sword", ItemTypeWeapon, 100, 12);
        DefineItem(Helmet, "Helmet", ItemTypeHelmet, 30, 4);
        DefineItem(Stone, "Stone", ItemTypeNone);
        DefineItem(FireScroll, "Fire Scroll", ItemTypeSpell, 3);
        DefineItem(Dagger, "Dagger", ItemTypeWeapon, 10, 3);
        Spells[3].Name = "Fire";
        // The requirement is the class index plus one: 2 means Classes[1], the Mage.
        Spells[3].ClassReq = 2;
        Maps[ShopMap].Shop = Bazaar;
        Shops[Bazaar].Name = "Bazaar";
        // A row reads: item given, its amount, item received, its amount. Here 50 gold buys one
        // helmet. Rows 3, 5, 6 and 7 stay empty on purpose, and row 8 is the last one.
        Shops[Bazaar].TradeItem[1] = ShopTrade{Gold, 50, Helmet, 1};
        Shops[Bazaar].TradeItem[2] = ShopTrade{Sword, 1, Gold, 30};
        Shops[Bazaar].TradeItem[4] = ShopTrade{Stone, 2, Gold, 5};
        Shops[Bazaar].TradeItem[8] = ShopTrade{Gold, 10, FireScroll, 0};
        EnterAnn();
    }

    // Puts Ann in the world by setting the record directly, without a login. The inventory is not
    // touched, so each test carries in what it needs. It can be called again after a boot to bring
    // her back.
    void EnterAnn() {
        net.Connect(1);
        AccountRecord& account = Accounts[1];
        account.Login = "acct1";
        account.CharNum = 1;
        account.InGame = true;
        CharacterRecord& character = account.Chars[1];
        character.Name = "Ann";
        character.Level = 1;
        character.Map = ShopMap;
    }

    InventorySlot& Inv(int invSlot) { return Accounts[1].Chars[1].Inv[invSlot]; }
    // Overwrites the whole slot. For a currency the value is the amount; for other items it stays
    // 0 and the durability counts.
    void Carry(int invSlot, int num, int value = 0, int dur = 0) {
        Inv(invSlot) = InventorySlot{static_cast<Byte>(num), value, static_cast<Integer>(dur)};
    }
    void FillInventory(int num) {
        for (int i = 1; i <= InventorySize; ++i) {
            Carry(i, num);
        }
    }
    // Takes the waiting messages after the request, so each expectation sees only the answers to
    // its own request.
    std::vector<std::string> Sent(const std::string& name, const Fields& fields = {}) {
        DispatchRequest(1, Request(name, fields));
        return net.Take(1);
    }

    FakeTransport net;
};

TEST_F(Shopping, TheTradeWindowNamesTheScrollsClassesFirst) {
    // After the shop number and one more field come four fields for each of the eight rows, empty
    // rows included as zeros: 2 + 8 * 4 = 34.
    EXPECT_THAT(
        Sent("trade"),
        ElementsAre(PlayerText("Fire Scroll can only be used by a Mage.", 14),
                    Msg("TRADE", {"7", "0", "1", "50", "3", "1", "2", "1",  "1", "30", "0", "0",
                                  "0", "0", "4", "2",  "1", "5", "0", "0",  "0", "0",  "0", "0",
                                  "0", "0", "0", "0",  "0", "0", "1", "10", "5", "0"})));
    Accounts[1].Chars[1].Map = 6;
    EXPECT_THAT(Sent("trade"), ElementsAre(PlayerText("There is no shop here.", 12)));
}

TEST_F(Shopping, ARowOutsideTheShopsEightDisconnects) {
    // Both ends just outside 1 to 8, a negative, an empty field and a number too large for 32 bits
    // all end in the same boot.
    for (const char* row : {"0", "9", "-1", "", "99999999999"}) {
        // The pass before ended with a closed connection, so Ann has to be connected and in the
        // game again.
        EnterAnn();
        Carry(1, Gold, 500);
        EXPECT_THAT(
            Sent("traderequest", {row}),
            ElementsAre(Msg("GLOBALMSG",
                            {"acct1/Ann has been booted for (Trade Request Modification)", "15"}),
                        Msg("ALERTMSG", {"You have lost your connection with Velmar Engine."})))
            << row;
        EXPECT_THAT(net.closed, ElementsAre(1)) << row;
        net.closed.clear();
    }
}

TEST_F(Shopping, GoldBuysAHelmetWithFullDurability) {
    // One gold short of the price: the trade is refused and nothing is taken.
    Carry(1, Gold, 49);
    EXPECT_THAT(Sent("traderequest", {"1"}), ElementsAre(PlayerText("Trade unsuccessful.", 12)));
    EXPECT_EQ(Inv(1).Value, 49);

    Carry(1, Gold, 50);
    // The emptied gold slot is the first free one, so the helmet lands there.
    EXPECT_THAT(Sent("traderequest", {"1"}),
                ElementsAre(InvUpdate(1, 0, 0, 0), InvUpdate(1, Helmet, 1, 30),
                            PlayerText("The trade was successful!", 14)));

    // This overwrites the helmet just bought. 80 - 50 leaves 30 gold in slot 1, so the next helmet
    // goes to slot 2.
    Carry(1, Gold, 80);
    EXPECT_THAT(Sent("traderequest", {"1"}),
                ElementsAre(InvUpdate(1, Gold, 30, 0), InvUpdate(2, Helmet, 1, 30),
                            PlayerText("The trade was successful!", 14)));
}

TEST_F(Shopping, ASwordIsSoldIntoTheGoldStackCarried) {
    Carry(1, Stone);
    // Wear does not lower the price: a sword at 70 of 100 still brings the full 30 gold.
    Carry(2, Sword, 0, 70);
    Carry(3, Gold, 5);
    // The gold joins the stack in slot 3, 5 + 30 = 35, although slot 4 is free.
    EXPECT_THAT(Sent("traderequest", {"2"}),
                ElementsAre(InvUpdate(2, 0, 0, 0), InvUpdate(3, Gold, 35, 0),
                            PlayerText("The trade was successful!", 14)));
}

TEST_F(Shopping, AFullInventoryTakesOnlyMoreOfACurrencyItCarries) {
    FillInventory(Stone);
    // Ann has no gold for this row either, but the answer is about room: space is checked before
    // payment.
    EXPECT_THAT(Sent("traderequest", {"8"}),
                ElementsAre(PlayerText("Trade unsuccessful, inventory full.", 12)));
    // The slot the sword would free is not counted on.
    Carry(50, Sword, 0, 70);
    EXPECT_THAT(Sent("traderequest", {"2"}),
                ElementsAre(PlayerText("Trade unsuccessful, inventory full.", 12)));
    EXPECT_EQ(Inv(50).Num, Sword);
    // With a gold stack carried, the 30 gold needs no free slot, so the same sale now goes
    // through.
    Carry(49, Gold, 5);
    EXPECT_THAT(Sent("traderequest", {"2"}),
                ElementsAre(InvUpdate(50, 0, 0, 0), InvUpdate(49, Gold, 35, 0),
                            PlayerText("The trade was successful!", 14)));
}

TEST_F(Shopping, RowsThatCannotBeTradedChangeNothing) {
    Carry(1, Stone);
    Carry(2, Gold, 100);
    // Only one of an item that is not a currency ever counts.
    Carry(3, Stone);
    // Row 4 asks for 2 stones. Slots 1 and 3 hold one each, and they are not added up.
    EXPECT_THAT(Sent("traderequest", {"4"}), ElementsAre(PlayerText("Trade unsuccessful.", 12)));
    // An empty row has nothing to receive.
    EXPECT_THAT(Sent("traderequest", {"3"}),
                ElementsAre(PlayerText("Trade unsuccessful, inventory full.", 12)));
    // Map 6 has no shop, and the answer is the same as for an empty row.
    Accounts[1].Chars[1].Map = 6;
    EXPECT_THAT(Sent("traderequest", {"1"}),
                ElementsAre(PlayerText("Trade unsuccessful, inventory full.", 12)));
    EXPECT_EQ(Inv(2).Value, 100);
    // Slot 4 is the first free one, where anything received would have landed.
    EXPECT_EQ(Inv(4).Num, 0);
}

TEST_F(Shopping, ARepairCostsHalfThePointsAtAFifthOfTheStrength) {
    struct Case {
        int gold;
        std::vector<std::string> sent;
        int goldLeft;
        int dur;
    };
    // A sword of strength 12 (2 gold a point) at 40 of 100: 60 gold for a full repair.
    const std::vector<Case> cases = {
        {100,
         {InvUpdate(1, Gold, 40, 0), PlayerText("Item has been totally restored for 60 gold!", 9)},
         40,
         100},
        {60,
         {InvUpdate(1, 0, 0, 0), PlayerText("Item has been totally restored for 60 gold!", 9)},
         0,
         100},
        // 7.5 points round to 8, 2.5 to 2.
        {15,
         {InvUpdate(1, Gold, 7, 0), PlayerText("Item has been partially fixed for 8 gold!", 9)},
         7,
         48},
        {5,
         {InvUpdate(1, Gold, 3, 0), PlayerText("Item has been partially fixed for 2 gold!", 9)},
         3,
         42},
        {1, {PlayerText("Insufficient gold to fix this item!", 12)}, 1, 40},
    };
    for (const Case& c : cases) {
        // Both slots are set afresh, because the repair before changed the gold and the
        // durability.
        Carry(1, Gold, c.gold);
        Carry(2, Sword, 0, 40);
        EXPECT_EQ(Sent("fixitem", {"2"}), c.sent) << c.gold;
        EXPECT_EQ(Inv(1).Value, c.goldLeft) << c.gold;
        EXPECT_EQ(Inv(2).Dur, c.dur) << c.gold;
    }
}

TEST_F(Shopping, ARepairIsNeverFree) {
    Carry(1, Gold, 10);
    // One missing point at strength 3 works out below one gold, yet 1 gold is charged.
    Carry(2, Dagger, 0, 9);
    EXPECT_THAT(Sent("fixitem", {"2"}),
                ElementsAre(InvUpdate(1, Gold, 9, 0),
                            PlayerText("Item has been totally restored for 1 gold!", 9)));
    EXPECT_EQ(Inv(2).Dur, 10);
}

TEST_F(Shopping, RepairsAreRefusedWithTheirReasons) {
    Carry(1, Stone);
    Carry(2, Helmet, 0, 30);
    Carry(3, Sword, 0, 10);
    // Slots 0 and 51 lie outside the inventory, 1 holds a stone, 4 is empty and the last field is
    // blank. All get the same answer.
    for (const char* invSlot : {"0", "51", "1", "4", ""}) {
        EXPECT_THAT(
            Sent("fixitem", {invSlot}),
            ElementsAre(PlayerText("You can only fix weapons, armors, helmets, and shields.", 12)))
            << invSlot;
    }
    // Perfect condition is told even without gold.
    EXPECT_THAT(Sent("fixitem", {"2"}),
                ElementsAre(PlayerText("This item is in perfect condition!", 15)));
    // Filling overwrites every slot, so the gold and the sword must be put in afterwards.
    FillInventory(Stone);
    Carry(1, Gold, 1000);
    Carry(3, Sword, 0, 10);
    // There is gold enough, so the refusal comes from the full inventory alone, even though a
    // repair hands over no new item.
    EXPECT_THAT(Sent("fixitem", {"3"}),
                ElementsAre(PlayerText("You have no inventory space left!", 12)));
    EXPECT_EQ(Inv(3).Dur, 10);
}

}  // namespace
