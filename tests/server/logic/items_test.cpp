// Items given and taken, put on the ground, seeded from item cells, picked up, dropped and used,
// mostly through the dispatcher as a client would send the requests.
#include "server/logic/items.h"

#include <algorithm>
#include <string>
#include <vector>

#include "common/ticks.h"
#include "server/connections/slot_tests.h"
#include "server/logic/dispatcher.h"
#include "server/logic/map_seeding.h"
#include "server/support/fake_transport.h"
#include "server/support/item_catalogue.h"
#include "server/support/wire_messages.h"
#include "server/world/slot_accessors.h"
#include "server/world/storage_fixture.h"
#include "server/world/table_resets.h"
#include "server/world/world.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// The values are indexes into Items and also the numbers that appear in inventory slots and
// messages, so they must agree with the DefineItem calls in SetUp. Zero is left out because an
// item number of 0 marks an empty slot.
enum CatalogueItem : int {
    Gold = 1,
    Sword = 2,
    Plate = 3,
    Cap = 4,
    Buckler = 5,
    HealthPotion = 6,
    ManaPotion = 7,
    StaminaPotion = 8,
    Poison = 9,
    Drain = 10,
    Fatigue = 11,
    BrassKey = 12,
    IronKey = 13,
    FireScroll = 14,
    Stone = 15,
};

// The last thing a booted player receives, after the announcement that everyone reads.
const std::string LostConnection =
    Msg("ALERTMSG", {"You have lost your connection with Velmar Engine."});

std::string MapText(const std::string& text, int color) {
    return Msg("MAPMSG", {text, std::to_string(color)});
}
// The arguments are inventory slots, not item numbers, and 0 means nothing is worn. Worn(0, 4, 0,
// 0) is a weapon held in inventory slot 4.
std::string Worn(int armor, int weapon, int helmet, int shield) {
    return Msg("PLAYERWORNEQ", {std::to_string(armor), std::to_string(weapon),
                                std::to_string(helmet), std::to_string(shield)});
}
// An item number of 0 tells the clients that the ground slot was emptied: after a pick-up from
// slot 3 at (4, 4) the message is Spawn(3, 0, 0, 0, 4, 4).
std::string Spawn(int mapItemSlot, int num, int value, int dur, int x, int y) {
    return Msg("SPAWNITEM",
               {std::to_string(mapItemSlot), std::to_string(num), std::to_string(value),
                std::to_string(dur), std::to_string(x), std::to_string(y)});
}

// A program folder of its own, since a booted player is saved on leaving.
class ItemRules : public StorageTest {
  protected:
    // Tests that loop over cases call this again by hand, so it has to put back whatever a case
    // may have changed, such as the ground slots or the spell a scroll teaches.
    void SetUp() override {
        StorageTest::SetUp();
        ResetMapItemTable();
        ResetDoorStates();
        MaxClasses = 1;
        Classes.Resize(1);
        // Classes count from 0, while a spell's ClassReq counts from 1: a requirement of 2 means
        // class 1, the Mage.
        Classes[0].Name = "Warrior";
        Classes[1].Name = "Mage";
        // The two numbers after the type become Data1 and Data2. For equipment they are the full
        // durability and the stat required, so the sword has 20 and asks for STR 8. For a potion
        // the first is the amount, and for a scroll it is the spell number.
        DefineItem(Gold, "Gold", ItemTypeCurrency);
        DefineItem(Sword, "Sword", ItemTypeWeapon, 20, 8);
        DefineItem(Plate, "Plate", ItemTypeArmor, 30, 12);
        DefineItem(Cap, "Cap", ItemTypeHelmet, 10, 6);
        // The 50 is far above any stat of the test character. A shield that did ask for a stat
        // would be refused, which one test relies on.
        DefineItem(Buckler, "Buckler", ItemTypeShield, 20, 50);
        DefineItem(HealthPotion, "Health Potion", ItemTypePotionAddHP, 5);
        DefineItem(ManaPotion, "Mana Potion", ItemTypePotionAddMP, 5);
        DefineItem(StaminaPotion, "Stamina Potion", ItemTypePotionAddSP, 5);
        DefineItem(Poison, "Poison", ItemTypePotionSubHP, 50);
        DefineItem(Drain, "Drain", ItemTypePotionSubMP, 3);
        DefineItem(Fatigue, "Fatigue", ItemTypePotionSubSP, 3);
        DefineItem(BrassKey, "Brass Key", ItemTypeKey);
        DefineItem(IronKey, "Iron Key", ItemTypeKey);
        DefineItem(FireScroll, "Fire Scroll", ItemTypeSpell, 3);
        DefineItem(Stone, "Stone", ItemTypeNone);
        Spells[3].Name = "Fire";
        // Reads the member at each call, so a test moves the server's clock by changing now.
        SetTickSource([this] { return now; });
    }
    // The tick source points into this fixture object, which is destroyed after the test, so it
    // must not stay installed.
    void TearDown() override { SetTickSource({}); }

    // A level-1 character of class 0 in the world on map 5 whose full HP, MP and SP are 12.
    void Place(int slot, const std::string& name, int x = 4, int y = 4) {
        // Sets only the fields named here; inventory, worn slots and spells stay as they were. The
        // stats of 10 are enough for the sword (8) and the cap (6) but not for the plate (12).
        net.Connect(slot);
        AccountRecord& account = Accounts[slot];
        account.Login = "acct" + std::to_string(slot);
        account.CharNum = 1;
        account.InGame = true;
        CharacterRecord& character = account.Chars[1];
        character.Name = name;
        character.Level = 1;
        character.STR = character.DEF = character.SPEED = character.MAGI = 10;
        character.HP = character.MP = character.SP = 12;
        character.Map = 5;
        character.X = static_cast<Byte>(x);
        character.Y = static_cast<Byte>(y);
    }
    // Always character 1, the one that Place selects through CharNum.
    InventorySlot& Inv(int slot, int invSlot) { return Accounts[slot].Chars[1].Inv[invSlot]; }
    void Carry(int slot, int invSlot, int num, int value = 0, int dur = 0) {
        // Writes the slot directly, so no message is sent and the next Take holds only what the
        // tested call produced. Durability is 0 unless given, even for equipment.
        Inv(slot, invSlot) =
            InventorySlot{static_cast<Byte>(num), value, static_cast<Integer>(dur)};
    }
    void FillInventory(int slot, int num) {
        for (int i = 1; i <= InventorySize; ++i) {
            Carry(slot, i, num);
        }
    }
    std::vector<std::string> Sent(int slot, const std::string& name, const Fields& fields = {}) {
        // Runs the real dispatcher and handlers. Take hands over only what arrived since the
        // previous Take, so messages left unread by earlier steps would show up in this result.
        DispatchRequest(slot, Request(name, fields));
        return net.Take(slot);
    }
    std::string Booted(const std::string& reason) {
        // Fits only a player placed in slot 1 under the name Ann, because Place derives the login
        // acct1 from the slot.
        return Msg("GLOBALMSG", {"acct1/Ann has been booted for (" + reason + ")", "15"});
    }

    FakeTransport net;
    std::int32_t now = 70000;
};

TEST_F(ItemRules, GivingStacksACurrencyAndGivesEquipmentFullDurability) {
    Place(1, "Ann");
    Carry(1, 1, Stone);
    Carry(1, 3, Gold, 40);
    // The gold joins the stack in slot 3, 40 + 15 = 55, although slot 2 is free. The sword then
    // takes slot 2, the first free one, with its full durability of 20.
    AddInventoryItem(1, Gold, 15);
    AddInventoryItem(1, Sword, 0);
    EXPECT_THAT(net.Take(1), ElementsAre(InvUpdate(3, Gold, 55, 0), InvUpdate(2, Sword, 0, 20)));
}

TEST_F(ItemRules, GivingToAFullInventoryOnlyTellsThePlayerUnlessItIsACarriedCurrency) {
    Place(1, "Ann");
    FillInventory(1, Stone);
    AddInventoryItem(1, Sword, 0);
    EXPECT_THAT(net.Take(1), ElementsAre(PlayerText("Your inventory is full.", 12)));
    // Overwrites the last slot with a single coin. The inventory is still full, but the gold needs
    // no new slot and the stack grows from 1 to 3.
    Carry(1, 50, Gold, 1);
    AddInventoryItem(1, Gold, 2);
    EXPECT_THAT(net.Take(1), ElementsAre(InvUpdate(50, Gold, 3, 0)));
}

TEST_F(ItemRules, TakingACurrencyLowersTheStackOrEmptiesItsSlot) {
    Place(1, "Ann");
    Carry(1, 2, Gold, 12);
    // 12 - 5 leaves 7, and taking exactly those 7 clears the slot rather than leaving a stack of
    // 0. The third call finds no gold and sends nothing.
    RemoveInventoryItem(1, Gold, 5);
    RemoveInventoryItem(1, Gold, 7);
    RemoveInventoryItem(1, Gold, 1);  // no longer carried
    EXPECT_THAT(net.Take(1), ElementsAre(InvUpdate(2, Gold, 7, 0), InvUpdate(2, 0, 0, 0)));
}

TEST_F(ItemRules, TakingEquipmentTakesTheWornCopyFirst) {
    Place(1, "Ann");
    Carry(1, 1, Sword, 0, 20);
    Carry(1, 2, Sword, 0, 15);
    // Slot 1 holds the same item and comes first, yet the worn copy in slot 2 goes. It is taken
    // off before its slot is emptied, so the worn slot never points at an empty one. With nothing
    // worn, the second call takes slot 1.
    Accounts[1].Chars[1].WeaponSlot = 2;
    RemoveInventoryItem(1, Sword, 0);
    EXPECT_THAT(net.Take(1), ElementsAre(Worn(0, 0, 0, 0), InvUpdate(2, 0, 0, 0)));
    RemoveInventoryItem(1, Sword, 0);
    EXPECT_THAT(net.Take(1), ElementsAre(InvUpdate(1, 0, 0, 0)));
}

TEST_F(ItemRules, TakingEquipmentPassesOverAWornPieceOfAnotherItem) {
    Place(1, "Ann");
    Carry(1, 1, Buckler);
    Carry(1, 4, Buckler);
    // A second shield with another item number. Slot 2 is worn but holds this one, so the worn
    // slot alone must not decide: the search goes on to the first buckler, in slot 1, and the
    // tower shield stays on.
    DefineItem(16, "Tower Shield", ItemTypeShield, 40);
    Carry(1, 2, 16);
    Accounts[1].Chars[1].ShieldSlot = 2;
    RemoveInventoryItem(1, Buckler, 0);
    EXPECT_THAT(net.Take(1), ElementsAre(InvUpdate(1, 0, 0, 0)));
    EXPECT_EQ(Accounts[1].Chars[1].ShieldSlot, 2);
}

TEST_F(ItemRules, GroundSlotsKeepDurabilityOfEquipmentOnlyAndReachTheMapsPlayers) {
    Place(1, "Ann");
    Place(2, "Bob");
    Accounts[2].Chars[1].Map = 6;
    // The sword keeps the durability of 14 it is given, while the gold, given the same 14, lies on
    // the ground with 0. DropMapItem takes no slot and no durability: it finds the first free
    // slot, 1, and uses the plate's full 30. Bob stands on map 6 and hears nothing.
    SetMapItem(3, Sword, 0, 14, 5, 2, 7);
    SetMapItem(4, Gold, 9, 14, 5, 2, 7);
    DropMapItem(Plate, 0, 5, 1, 1);
    EXPECT_THAT(net.Take(1), ElementsAre(Spawn(3, Sword, 0, 14, 2, 7), Spawn(4, Gold, 9, 0, 2, 7),
                                         Spawn(1, Plate, 0, 30, 1, 1)));
    EXPECT_THAT(net.Take(2), IsEmpty());
}

TEST_F(ItemRules, DropOnAFullGroundIsLostSilently) {
    Place(1, "Ann");
    // Occupies every ground slot of the map, so the drop finds no free one and no message
    // announces it.
    for (int i = 1; i <= MapItemSlotCount; ++i) {
        MapItems[5][i].Num = Stone;
    }
    DropMapItem(Sword, 0, 5, 1, 1);
    EXPECT_THAT(net.Take(1), IsEmpty());
}

TEST_F(ItemRules, SeedingVisitsItemCellsRowByRowAndGivesAnEmptyCurrencyCellOne) {
    // Slot 1 is already taken, so the seeded items must start at slot 2 and leave the stone alone.
    MapItems[5][1].Num = Stone;
    auto itemCell = [](int x, int y, int item, int value) {
        MapTile& cell = Maps[5].Tile[x][y];
        cell.Type = TileItem;
        cell.Arg1 = static_cast<Integer>(item);
        cell.Arg2 = static_cast<Integer>(value);
    };
    // Set up out of order on purpose of the check: a walk along each row, top row first, meets (9,
    // 0), then (0, 3), then (1, 3), which gives slots 2, 3 and 4. The first cell has an amount of
    // 0 and yields one coin.
    itemCell(9, 0, Gold, 0);
    itemCell(1, 3, Sword, 0);
    itemCell(0, 3, Gold, 25);
    SeedAllMapItems();
    const auto& ground = MapItems[5];
    EXPECT_EQ(ground[1].Num, Stone);
    EXPECT_EQ(ground[2].Num, Gold);
    EXPECT_EQ(ground[2].Value, 1);
    EXPECT_EQ(ground[2].X, 9);
    EXPECT_EQ(ground[3].Num, Gold);
    EXPECT_EQ(ground[3].Value, 25);
    EXPECT_EQ(ground[3].X, 0);
    EXPECT_EQ(ground[4].Num, Sword);
    EXPECT_EQ(ground[4].Dur, 20);
    EXPECT_EQ(ground[5].Num, 0);
}

TEST_F(ItemRules, PickUpTakesTheLowerGroundSlotUnderTheCharacter) {
    Place(1, "Ann", 4, 4);
    // The stone lies one cell to the right and has the lowest slot, so it would be taken first if
    // the position were not compared.
    MapItems[5][2] = MapItem{Stone, 0, 0, 5, 4};
    MapItems[5][3] = MapItem{Sword, 0, 11, 4, 4};
    MapItems[5][6] = MapItem{Gold, 30, 0, 4, 4};
    // One request takes one item. Slot 3 goes before slot 6, and the sword keeps its worn
    // durability of 11 instead of being restored to 20.
    EXPECT_THAT(Sent(1, "mapgetitem"),
                ElementsAre(InvUpdate(1, Sword, 0, 11), Spawn(3, 0, 0, 0, 4, 4),
                            PlayerText("You picked up a Sword.", 14)));
    // Gives the player a stack to grow: the 30 coins from the ground join these 5 for 35. The
    // third request finds only the stone on the next cell and is not answered.
    Carry(1, 2, Gold, 5);
    EXPECT_THAT(Sent(1, "mapgetitem"),
                ElementsAre(InvUpdate(2, Gold, 35, 0), Spawn(6, 0, 0, 0, 4, 4),
                            PlayerText("You picked up 30 Gold.", 14)));
    EXPECT_THAT(Sent(1, "mapgetitem"), IsEmpty());
    EXPECT_EQ(MapItems[5][2].Num, Stone);
}

TEST_F(ItemRules, PickUpWithAFullInventoryLeavesTheItemButGrowsACarriedStack) {
    Place(1, "Ann", 4, 4);
    FillInventory(1, Stone);
    Carry(1, 7, Gold, 3);
    MapItems[5][1] = MapItem{Sword, 0, 20, 4, 4};
    MapItems[5][2] = MapItem{Gold, 10, 0, 4, 4};
    // Only the first item under the character is tried. The sword in slot 1 does not fit, and the
    // request ends there, although the gold in slot 2 could have joined the carried stack.
    EXPECT_THAT(Sent(1, "mapgetitem"), ElementsAre(PlayerText("Your inventory is full.", 12)));
    EXPECT_EQ(MapItems[5][1].Num, Sword);
    // Moves the sword to another cell, so that the gold becomes the first item underfoot. It needs
    // no free slot, and the stack grows from 3 to 13.
    MapItems[5][1].X = 0;
    EXPECT_THAT(Sent(1, "mapgetitem"),
                ElementsAre(InvUpdate(7, Gold, 13, 0), Spawn(2, 0, 0, 0, 4, 4),
                            PlayerText("You picked up 10 Gold.", 14)));
}

// Values the client cannot send in good faith: each boots with its reason and changes nothing.
TEST_F(ItemRules, DropBootsForAnInventorySlotOrAmountNoClientSends) {
    struct Case {
        Fields fields;
        std::string reason;
    };
    // Each pair is an inventory slot and an amount, with a sword in slot 1 and 12 gold in slot 2.
    // Asking for 13 gold is more than is carried, and asking for 1 sword is too, since equipment
    // has an amount of 0.
    const Case cases[] = {
        {{"0", "0"}, "Invalid InvNum"},
        {{"51", "0"}, "Invalid InvNum"},
        {{"-3", "0"}, "Invalid InvNum"},
        {{"2", "13"}, "Item ammount modification"},
        {{"1", "1"}, "Item ammount modification"},
        {{"2", "0"}, "Trying to drop 0 ammount of currency"},
        {{"2", "-4"}, "Trying to drop 0 ammount of currency"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fields[0] + " " + c.fields[1]);
        SetUp();
        // The transport belongs to the fixture and SetUp does not touch it, so the closed
        // connection of the previous case has to be cleared by hand.
        net.closed.clear();
        Place(1, "Ann");
        Place(2, "Bob");
        Carry(1, 1, Sword, 0, 20);
        Carry(1, 2, Gold, 12);
        EXPECT_THAT(Sent(1, "MAPDROPITEM", c.fields),
                    ElementsAre(Booted(c.reason), LostConnection));
        // Looks only for the announcement, so other messages that Bob gets about the departure do
        // not matter.
        EXPECT_THAT(net.Take(2), Contains(Booted(c.reason)));
        EXPECT_EQ(MapItems[5][1].Num, 0);
    }
}

TEST_F(ItemRules, DroppingPartOfAStackKeepsTheRestAndTheWholeStackEmptiesTheSlot) {
    Place(1, "Ann", 4, 4);
    Place(2, "Bob");
    Carry(1, 2, Gold, 12);
    EXPECT_THAT(Sent(1, "MAPDROPITEM", {"2", "5"}),
                ElementsAre(MapText("Ann drops 5 Gold.", 14), InvUpdate(2, Gold, 7, 0),
                            Spawn(1, Gold, 5, 0, 4, 4)));
    EXPECT_THAT(net.Take(2),
                ElementsAre(MapText("Ann drops 5 Gold.", 14), Spawn(1, Gold, 5, 0, 4, 4)));
    // 12 - 5 left 7, so this drop empties the slot. The coins do not join the 5 already lying on
    // the same cell but take ground slot 2.
    EXPECT_THAT(Sent(1, "MAPDROPITEM", {"2", "7"}),
                ElementsAre(MapText("Ann drops 7 Gold.", 14), InvUpdate(2, 0, 0, 0),
                            Spawn(2, Gold, 7, 0, 4, 4)));
    EXPECT_EQ(MapItems[5][2].Value, 7);
}

TEST_F(ItemRules, DroppingTheWornShieldTakesItOffAndKeepsItsDurabilityOnTheGround) {
    Place(1, "Ann", 4, 4);
    Carry(1, 3, Buckler, 0, 12);
    Accounts[1].Chars[1].ShieldSlot = 3;
    // The shield comes off first, then the map is told, the slot is emptied and the item appears.
    // The text shows the durability left over the full one, 12/20, and the ground slot keeps the
    // 12.
    EXPECT_THAT(Sent(1, "MAPDROPITEM", {"3", "0"}),
                ElementsAre(Worn(0, 0, 0, 0), MapText("Ann drops a Buckler 12/20.", 14),
                            InvUpdate(3, 0, 0, 0), Spawn(1, Buckler, 0, 12, 4, 4)));
    // Picking the shield up again frees ground slot 1, which the stone below then uses, and puts
    // it into the first free inventory slot with its durability unchanged.
    Sent(1, "mapgetitem");
    EXPECT_EQ(Inv(1, 1), (InventorySlot{Buckler, 0, 12}));
    Carry(1, 9, Stone);
    EXPECT_THAT(Sent(1, "MAPDROPITEM", {"9", "0"}),
                ElementsAre(MapText("Ann drops a Stone.", 14), InvUpdate(9, 0, 0, 0),
                            Spawn(1, Stone, 0, 0, 4, 4)));
}

TEST_F(ItemRules, DroppingOnAFullGroundOnlyTellsThePlayer) {
    Place(1, "Ann");
    Carry(1, 1, Sword, 0, 20);
    for (int i = 1; i <= MapItemSlotCount; ++i) {
        MapItems[5][i].Num = Stone;
    }
    // The free ground slot is looked for before anything is taken from the player, so the sword
    // stays in its slot and no drop is announced.
    EXPECT_THAT(Sent(1, "MAPDROPITEM", {"1", "0"}),
                ElementsAre(PlayerText("To many items already on the ground.", 12)));
    EXPECT_EQ(Inv(1, 1).Num, Sword);
    EXPECT_THAT(Sent(1, "MAPDROPITEM", {"4", "0"}), IsEmpty());  // an empty slot
}

TEST_F(ItemRules, UseBootsOutsideOneTo255AndIgnoresSlotsBeyondTheInventory) {
    Place(1, "Ann");
    // The inventory ends at 50. Numbers from 51 to 255 are ignored like an empty slot, and only
    // those outside 1 to 255 count as tampering.
    EXPECT_THAT(Sent(1, "USEITEM", {"51"}), IsEmpty());
    EXPECT_THAT(Sent(1, "USEITEM", {"255"}), IsEmpty());
    EXPECT_THAT(Sent(1, "USEITEM", {"3"}), IsEmpty());  // an empty slot
    for (const char* invSlot : {"0", "256"}) {
        SCOPED_TRACE(invSlot);
        // The boot takes the player out of the game, so Ann has to be placed again before the next
        // request can reach the handler.
        Place(1, "Ann");
        EXPECT_THAT(Sent(1, "USEITEM", {invSlot}),
                    ElementsAre(Booted("Invalid InvNum"), LostConnection));
    }
}

TEST_F(ItemRules, WearingAsksForTheStatAndUsingTheWornSlotAgainTakesThePieceOff) {
    struct Case {
        int item;
        // A pointer to the stat, so that the same steps run for STR, DEF and SPEED.
        Byte CharacterRecord::*stat;
        std::string refusal;
        std::string wornAt4;
    };
    const Case cases[] = {
        {Sword, &CharacterRecord::STR,
         "Your strength is to low to hold this weapon!  Required STR (8)", Worn(0, 4, 0, 0)},
        {Plate, &CharacterRecord::DEF,
         "Your defense is to low to wear this armor!  Required DEF (12)", Worn(4, 0, 0, 0)},
        {Cap, &CharacterRecord::SPEED,
         "Your speed coordination is to low to wear this helmet!  Required SPEED (6)",
         Worn(0, 0, 4, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.refusal);
        SetUp();
        Place(1, "Ann");
        CharacterRecord& character = Accounts[1].Chars[1];
        Carry(1, 4, c.item, 0, 5);
        // One below the requirement is refused and the exact value is enough: the sword asks for
        // 8, so 7 fails and 8 passes.
        character.*c.stat = static_cast<Byte>(Items[c.item].Data2 - 1);
        EXPECT_THAT(Sent(1, "USEITEM", {"4"}), ElementsAre(PlayerText(c.refusal, 12)));
        character.*c.stat = static_cast<Byte>(Items[c.item].Data2);
        EXPECT_THAT(Sent(1, "USEITEM", {"4"}), ElementsAre(c.wornAt4));
        // With the stat at 0 the piece could not be put on again, yet it still comes off, because
        // the requirement is not asked when the slot is already worn.
        character.*c.stat = 0;
        EXPECT_THAT(Sent(1, "USEITEM", {"4"}), ElementsAre(Worn(0, 0, 0, 0)));
    }
}

TEST_F(ItemRules, WearingReplacesTheWornPieceAndAShieldAsksForNothing) {
    Place(1, "Ann");
    // Even with no strength, and with the buckler's Data2 at 50, both shields can be worn. Using
    // slot 2 while slot 1 is worn switches directly to 2, with one message and no step in between.
    Accounts[1].Chars[1].STR = 0;
    Carry(1, 1, Buckler);
    Carry(1, 2, Buckler);
    EXPECT_THAT(Sent(1, "USEITEM", {"1"}), ElementsAre(Worn(0, 0, 0, 1)));
    EXPECT_THAT(Sent(1, "USEITEM", {"2"}), ElementsAre(Worn(0, 0, 0, 2)));
    EXPECT_THAT(Sent(1, "USEITEM", {"2"}), ElementsAre(Worn(0, 0, 0, 0)));
}

TEST_F(ItemRules, PotionsChangeTheirVitalWithinZeroAndFullAndAreConsumed) {
    struct Case {
        int item;
        Long CharacterRecord::*vital;
        Long before, after;
        std::string message;
    };
    // The limits at work: 9 + 5 = 14 stops at the full 12, 10 + 5 does the same, 12 - 50 and 2 - 3
    // stop at 0, while 2 + 5 = 7 and 12 - 3 = 9 stay inside. A potion drunk at full health is used
    // up all the same.
    const Case cases[] = {
        {HealthPotion, &CharacterRecord::HP, 9, 12, "PLAYERHP"},
        {HealthPotion, &CharacterRecord::HP, 12, 12, "PLAYERHP"},
        {ManaPotion, &CharacterRecord::MP, 2, 7, "PLAYERMP"},
        {StaminaPotion, &CharacterRecord::SP, 10, 12, "PLAYERSP"},
        {Poison, &CharacterRecord::HP, 12, 0, "PLAYERHP"},
        {Drain, &CharacterRecord::MP, 12, 9, "PLAYERMP"},
        {Fatigue, &CharacterRecord::SP, 2, 0, "PLAYERSP"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Items[c.item].Name.Trimmed() + " from " + std::to_string(c.before));
        SetUp();
        Place(1, "Ann");
        CharacterRecord& character = Accounts[1].Chars[1];
        character.*c.vital = c.before;
        Carry(1, 6, c.item);
        // The slot is emptied before the vital is sent, and the vital's message carries the full
        // value first and then the current one.
        EXPECT_THAT(
            Sent(1, "USEITEM", {"6"}),
            ElementsAre(InvUpdate(6, 0, 0, 0), Msg(c.message, {"12", std::to_string(c.after)})));
        EXPECT_EQ(character.*c.vital, c.after);
        // Holds for the poison too: reaching 0 HP by a potion does not remove the player from the
        // game.
        EXPECT_TRUE(IsSlotInGame(1));
    }
}

// Adds doors to the item fixture. A door cell stores the item number of its key in Arg1 and, in
// Arg2, whether the key is used up; the doors are on map 5, where Place puts everyone.
class KeyDoor : public ItemRules {
  protected:
    // Ann faces the cell (doorX, doorY) from (x, y); the cell is a key door for the brass key.
    void Door(int doorX, int doorY, int takesKey) {
        MapTile& cell = Maps[5].Tile[doorX][doorY];
        cell.Type = TileKey;
        cell.Arg1 = BrassKey;
        cell.Arg2 = static_cast<Integer>(takesKey);
    }
    // Sets the direction directly, without a request, so no message reaches the players.
    void Face(int dir) { Accounts[1].Chars[1].Dir = static_cast<Byte>(dir); }
};

TEST_F(KeyDoor, TheRightKeyOpensTheFacedDoorForTheWholeMap) {
    Place(1, "Ann", 4, 4);
    Place(2, "Bob", 9, 9);
    Carry(1, 1, BrassKey);
    // The cell next to (4, 4) in each direction. Rows are numbered downwards, so facing up means y
    // = 3.
    const struct {
        int dir, x, y;
    } faced[] = {{DirUp, 4, 3}, {DirDown, 4, 5}, {DirLeft, 3, 4}, {DirRight, 5, 4}};
    for (const auto& f : faced) {
        SCOPED_TRACE(f.dir);
        Door(f.x, f.y, 0);
        Face(f.dir);
        // Moves the clock before each door, so that a time stamp left by the previous door cannot
        // pass for the new one. The stamp is kept once for the whole map, not per door.
        now += 100;
        const std::vector<std::string> opened{
            Msg("MAPKEY", {std::to_string(f.x), std::to_string(f.y), "1"}),
            MapText("A door has been unlocked.", 15)};
        EXPECT_EQ(Sent(1, "USEITEM", {"1"}), opened);
        EXPECT_EQ(net.Take(2), opened);
        EXPECT_EQ(DoorStates[5].DoorOpened[f.x][f.y], 1);
        EXPECT_EQ(DoorStates[5].DoorOpenedAt, now);
    }
}

TEST_F(KeyDoor, AKeyThatDissolvesGoesAlsoOnAnOpenDoorWhoseStampIsRenewed) {
    Place(1, "Ann", 4, 4);
    Carry(1, 1, BrassKey);
    Door(5, 4, 1);
    // The door is already open, with an old stamp of 10. The key works on it as on a closed one:
    // the messages go out again, the stamp becomes the current time and the key is lost, since
    // Arg2 is 1.
    DoorStates[5].DoorOpened[5][4] = 1;
    DoorStates[5].DoorOpenedAt = 10;
    Face(DirRight);
    EXPECT_THAT(
        Sent(1, "USEITEM", {"1"}),
        ElementsAre(Msg("MAPKEY", {"5", "4", "1"}), MapText("A door has been unlocked.", 15),
                    InvUpdate(1, 0, 0, 0), PlayerText("The key disolves.", 14)));
    EXPECT_EQ(DoorStates[5].DoorOpenedAt, now);
}

TEST_F(KeyDoor, NothingHappensForAnotherKeyAnotherCellOrAtTheEdge) {
    Place(1, "Ann", 14, 4);
    Carry(1, 1, IronKey);
    Carry(1, 2, BrassKey);
    Door(15, 4, 0);
    Face(DirRight);
    // The wrong key at the right door does nothing, and the next step tries the right key while
    // facing a cell without a door.
    EXPECT_THAT(Sent(1, "USEITEM", {"1"}), IsEmpty());
    Face(DirLeft);
    EXPECT_THAT(Sent(1, "USEITEM", {"2"}), IsEmpty());
    Face(DirRight);
    // The right key on the right door does work, which shows that the silence before came from the
    // key and the direction, not from a badly set up door.
    EXPECT_THAT(NamesOf(Sent(1, "USEITEM", {"2"})), ElementsAre("MAPKEY", "MAPMSG"));
    Accounts[1].Chars[1].X = 15;
    // A door at the start of the same row would open if the cell to the right of column 15 wrapped
    // around to column 0.
    Door(0, 4, 0);  // not beyond the edge
    EXPECT_THAT(Sent(1, "USEITEM", {"2"}), IsEmpty());
    // The top corner, facing up: the faced cell would have y = -1, so the edge must be checked
    // before the map is indexed.
    Accounts[1].Chars[1].X = 0;
    Accounts[1].Chars[1].Y = 0;
    Face(DirUp);
    EXPECT_THAT(Sent(1, "USEITEM", {"2"}), IsEmpty());
    EXPECT_EQ(DoorStates[5].DoorOpened[0][4], 0);
}

// Starts each test with a scroll for spell 3 in inventory slot 5. The tests then change the item,
// the spell or the character to choose the outcome.
class Scroll : public ItemRules {
  protected:
    void SetUp() override {
        ItemRules::SetUp();
        Place(1, "Ann");
        Carry(1, 5, FireScroll);
    }
    CharacterRecord& Ann() { return Accounts[1].Chars[1]; }
};

// The tests run in order; the first that refuses ends the request and keeps the scroll.
TEST_F(Scroll, RefusalsComeInOrderAndKeepTheScroll) {
    struct Case {
        const char* what;
        // A plain function pointer is enough, since the lambdas capture nothing and change either
        // the global tables or the character passed in.
        void (*shape)(CharacterRecord&);
        std::string text;
    };
    // Several rows also break a later rule, which proves the order. The wrong class comes with a
    // required level of 50 and is told about the class; too low a level comes with a full spell
    // list and is told about the level.
    const Case cases[] = {
        {"no spell", [](CharacterRecord&) { Items[FireScroll].Data1 = 0; },
         PlayerText("This scroll is not connected to a spell, please inform an admin!", 15)},
        {"a spell beyond the catalogue", [](CharacterRecord&) { Items[FireScroll].Data1 = 256; },
         PlayerText("This scroll is not connected to a spell, please inform an admin!", 15)},
        {"another class",
         [](CharacterRecord&) {
             // Counted from 1, so 2 is the Mage, while Ann is of class 0.
             Spells[3].ClassReq = 2;
             Spells[3].LevelReq = 50;
         },
         PlayerText("This spell can only be learned by a Mage.", 15)},
        {"too low a level",
         [](CharacterRecord& c) {
             // A requirement of 1 is class 0, Ann's own, so this case passes the class check and
             // reaches the level check at level 1 against 2.
             Spells[3].ClassReq = 1;
             Spells[3].LevelReq = 2;
             c.Spell.Fill(9);
         },
         PlayerText("You must be level 2 to learn this spell.", 15)},
        {"no free spell slot while the spell is known",
         [](CharacterRecord& c) {
             // All spell slots are taken and one of them already holds spell 3. The answer is
             // about the full list, so the free slot is looked for before the known spell, and the
             // scroll is kept.
             c.Spell.Fill(9);
             c.Spell[20] = 3;
         },
         PlayerText("You have learned all that you can learn!", 12)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Restores the scroll's spell number that an earlier case changed. It has to run before
        // the shape, or it would undo the case.
        SetUp();
        c.shape(Ann());
        EXPECT_THAT(Sent(1, "USEITEM", {"5"}), ElementsAre(c.text));
        EXPECT_EQ(Inv(1, 5).Num, FireScroll);
    }
}

TEST_F(Scroll, AKnownSpellCrumblesTheScroll) {
    // Here free slots remain, so the check for a known spell is reached. Unlike the refusals
    // above, this outcome uses up the scroll.
    Ann().Spell[4] = 3;
    EXPECT_THAT(Sent(1, "USEITEM", {"5"}),
                ElementsAre(InvUpdate(5, 0, 0, 0),
                            PlayerText("You have already learned this spell!  The spells crumbles "
                                       "into dust.",
                                       12)));
}

TEST_F(Scroll, ANewSpellGoesIntoTheFirstFreeSlot) {
    Ann().Spell[1] = 7;
    Ann().Class = 1;
    // 2 counted from 1 matches Ann's class 1, and level 1 is just enough. Spell slot 1 is taken,
    // so the new spell goes into slot 2.
    Spells[3].ClassReq = 2;
    Spells[3].LevelReq = 1;
    EXPECT_THAT(
        Sent(1, "USEITEM", {"5"}),
        ElementsAre(InvUpdate(5, 0, 0, 0), PlayerText("You study the spell carefully...", 14),
                    PlayerText("You have learned a new spell!", 15)));
    EXPECT_EQ(Ann().Spell[2], 3);
}

TEST_F(ItemRules, CurrencyAndItemsWithoutATypeCannotBeUsed) {
    Place(1, "Ann");
    Carry(1, 1, Gold, 10);
    Carry(1, 2, Stone);
    // Both items are really carried, so the silence comes from their type and not from an empty
    // slot. The gold is not used up either.
    EXPECT_THAT(Sent(1, "USEITEM", {"1"}), IsEmpty());
    EXPECT_THAT(Sent(1, "USEITEM", {"2"}), IsEmpty());
    EXPECT_EQ(Inv(1, 1).Value, 10);
}

TEST_F(ItemRules, ValidatingClearsWornSlotsThatNoLongerHoldTheirKind) {
    Place(1, "Ann");
    CharacterRecord& character = Accounts[1].Chars[1];
    Carry(1, 1, Sword);
    Carry(1, 2, Plate);
    Carry(1, 3, Sword);
    character.WeaponSlot = 1;   // right
    character.ArmorSlot = 3;    // a sword
    character.HelmetSlot = 9;   // empty
    character.ShieldSlot = 60;  // beyond the inventory
    // Each worn slot is compared with the kind it should hold, and a wrong one is set to 0. The 60
    // must be caught before the inventory is indexed with it. The item in slot 3 stays carried,
    // and the player is not told of the change.
    ValidateWornSlots(1);
    EXPECT_EQ(character.WeaponSlot, 1);
    EXPECT_EQ(character.ArmorSlot, 0);
    EXPECT_EQ(character.HelmetSlot, 0);
    EXPECT_EQ(character.ShieldSlot, 0);
    EXPECT_THAT(net.Take(1), IsEmpty());
}

}  // namespace
