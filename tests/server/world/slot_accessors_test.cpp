// The current character's accessors and the lookups over slots, inventories, spells and ground
// items: clamps, refusals and the search rules.
#include "server/world/slot_accessors.h"

#include <functional>
#include <limits>

#include "server/logic/vitals.h"
#include "server/support/slot_world.h"
#include "server/world/table_resets.h"

namespace {

// Runs the character accessors and the searches over players, inventories, spells and ground items
// against the global world tables. The fixture places Bob in slot 1 with character 1 and sets up
// one class and three typed items; the tests then change the records directly and check what the
// calls return. Setters are given 64-bit numbers, so that values too wide for a field can be
// tried. What the fixture changes in the class, item and ground item tables is restored or cleared
// afterwards.
constexpr int Gold = 10;    // a currency
constexpr int Silver = 11;  // a currency nobody carries
constexpr int Sword = 20;

class SlotAccessorsTest : public SlotWorldTest {
  protected:
    // The class table is copied in the initializer list, before the body resizes it; a later copy
    // would keep only the shrunken table.
    SlotAccessorsTest() : savedClasses_(Classes) {
        Classes.Resize(1);
        ResetItemTable();
        Items[Gold].Type = ItemTypeCurrency;
        Items[Silver].Type = ItemTypeCurrency;
        Items[Sword].Type = ItemTypeWeapon;
        PutInWorld(1, "bob", "Bob");
    }
    // Only the classes were copied, so they are put back, while items and ground items are simply
    // cleared for the next test.
    ~SlotAccessorsTest() override {
        ResetItemTable();
        ResetMapItemTable();
        Classes = savedClasses_;
    }
    // Returns the live record, so a test that writes through it changes what the accessors see.
    CharacterRecord& Bob() { return Accounts[1].Chars[1]; }
    const ClassTable savedClasses_;
};

TEST_F(SlotAccessorsTest, VitalSettersClampToZeroAndTheFullValue) {
    Classes[0].STR = 3;
    Classes[0].MAGI = 1;
    Classes[0].SPEED = 2;
    Bob().Level = 5;
    Bob().STR = 10;
    Bob().MAGI = 4;
    Bob().SPEED = 0;
    struct Case {
        const char* name;
        std::function<bool(int, std::int64_t)> set;
        std::function<Long(int)> get;
        Long full;
    };
    // The full values are worked out while this list is built, so the class and character stats
    // must be set above it. Changed later, they would no longer match the limit the setters clamp
    // to.
    const std::vector<Case> cases = {
        {"HP", SetCharHP, GetCharHP, CharFullHP(1)},
        {"MP", SetCharMP, GetCharMP, CharFullMP(1)},
        {"SP", SetCharSP, GetCharSP, CharFullSP(1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // With a full value of 1, the step to one below full would be 0 and could not be told from
        // the lower clamp.
        ASSERT_GT(c.full, 1);
        EXPECT_TRUE(c.set(1, 10000));
        EXPECT_EQ(c.get(1), c.full);
        // A clamped value still counts as a success; only one that the field cannot hold gives
        // false.
        EXPECT_TRUE(c.set(1, -5));
        EXPECT_EQ(c.get(1), 0);
        // Stays one below full so that the next step can tell a refusal, which keeps this value,
        // from a clamp, which would raise it to full.
        EXPECT_TRUE(c.set(1, c.full - 1));
        EXPECT_EQ(c.get(1), c.full - 1);
        // Beyond the field's width the value is refused, not clamped.
        EXPECT_FALSE(c.set(1, std::int64_t{std::numeric_limits<Long>::max()} + 1));
        EXPECT_EQ(c.get(1), c.full - 1);
    }
}

TEST_F(SlotAccessorsTest, SetCharMapIgnoresMapsOutsideTheWorld) {
    Bob().Map = 42;
    // 0 and 1001 are the nearest numbers outside the world's 1 to 1000. Starting from 42 shows
    // that a refused map leaves the old one in place.
    for (std::int64_t map : {0, -1, 1001, 70000}) {
        SetCharMap(1, map);
        EXPECT_EQ(GetCharMap(1), 42) << map;
    }
    SetCharMap(1, 1000);
    EXPECT_EQ(GetCharMap(1), 1000);
    SetCharMap(1, 1);
    EXPECT_EQ(GetCharMap(1), 1);
}

TEST_F(SlotAccessorsTest, SettersRefuseValuesOutsideTheFieldsWidthAndKeepTheOldValue) {
    struct Case {
        const char* name;
        std::function<bool(std::int64_t)> set;
        std::function<std::int64_t()> get;
        std::int64_t highest;
        std::int64_t lowest;
    };
    // The limits are held in 64 bits because one step past a Long's limit, as taken below, would
    // overflow in a Long.
    const std::int64_t longMax = std::numeric_limits<Long>::max();
    const std::int64_t longMin = std::numeric_limits<Long>::min();
    const std::vector<Case> cases = {
        {"Level", [](auto v) { return SetCharLevel(1, v); }, [] { return GetCharLevel(1); }, 255,
         0},
        {"Access", [](auto v) { return SetCharAccess(1, v); }, [] { return GetCharAccess(1); }, 255,
         0},
        {"X", [](auto v) { return SetCharX(1, v); }, [] { return GetCharX(1); }, 255, 0},
        {"Sprite", [](auto v) { return SetCharSprite(1, v); }, [] { return GetCharSprite(1); },
         32767, -32768},
        {"Exp", [](auto v) { return SetCharExp(1, v); }, [] { return GetCharExp(1); }, longMax,
         longMin},
        {"Inv Num", [](auto v) { return SetCharInvItemNum(1, 50, v); },
         [] { return GetCharInvItemNum(1, 50); }, 255, 0},
        {"Inv Value", [](auto v) { return SetCharInvItemVal(1, 1, v); },
         [] { return GetCharInvItemVal(1, 1); }, longMax, longMin},
        {"Inv Dur", [](auto v) { return SetCharInvItemDur(1, 1, v); },
         [] { return GetCharInvItemDur(1, 1); }, 32767, -32768},
        {"Spell", [](auto v) { return SetCharSpell(1, 20, v); }, [] { return GetCharSpell(1, 20); },
         255, 0},
        {"WeaponSlot", [](auto v) { return SetCharWeaponSlot(1, v); },
         [] { return GetCharWeaponSlot(1); }, 255, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each end is stored first and then passed by one. For a Byte, 255 is taken, 256 is
        // refused and 255 stays, then 0 is taken and -1 refused. Without the check, 256 would be
        // cut down to 0.
        EXPECT_TRUE(c.set(c.highest));
        EXPECT_EQ(c.get(), c.highest);
        EXPECT_FALSE(c.set(c.highest + 1));
        EXPECT_EQ(c.get(), c.highest);
        EXPECT_TRUE(c.set(c.lowest));
        EXPECT_FALSE(c.set(c.lowest - 1));
        EXPECT_EQ(c.get(), c.lowest);
    }
}

TEST_F(SlotAccessorsTest, FindPlayerByNamePrefixTakesTheLowestInWorldMatch) {
    PutInWorld(3, "b1", "Bob");
    PutInWorld(5, "b2", "Bonnie");
    transport_.Connect(2);  // account stage, character Bo chosen: not in the world
    Accounts[2].CharNum = 1;
    Accounts[2].Chars[1].Name = "Bo";
    // Bob in slot 1 would be the lowest match, so taking him out of the world shows that such
    // slots are passed over.
    Accounts[1].InGame = false;
    struct Case {
        std::string text;
        int slot;
    };
    // Case and outer spaces are ignored and the text must begin the name. So bo fits slots 3 and 5
    // and gives 3, bon fits only 5, and Bobby is longer than Bob and fits neither. Blank text
    // begins every name and gives the lowest slot in the world.
    for (const Case& c : {Case{"bo", 3}, Case{"BOB", 3}, Case{"bon", 5}, Case{"  bonnie ", 5},
                          Case{"Bobby", 0}, Case{"x", 0}, Case{"", 3}, Case{"   ", 3}}) {
        EXPECT_EQ(FindPlayerByNamePrefix(c.text), c.slot) << '"' << c.text << '"';
    }
    Accounts[3].InGame = false;
    Accounts[5].InGame = false;
    EXPECT_EQ(FindPlayerByNamePrefix(""), 0);
}

TEST_F(SlotAccessorsTest, PickInventorySlotStacksACarriedCurrencyElseTakesTheFirstEmptySlot) {
    Bob().Inv[2].Num = Sword;
    Bob().Inv[7].Num = Gold;
    Bob().Inv[7].Value = 250;
    // Slot 1 is empty, yet the answer is 7: a carried currency is looked for before an empty slot.
    EXPECT_EQ(PickInventorySlotFor(1, Gold), 7);
    EXPECT_EQ(PickInventorySlotFor(1, Silver), 1);
    EXPECT_EQ(PickInventorySlotFor(1, Sword), 1);  // a carried non-currency does not stack
    // Items run from 1 to 255, so 0 must not be taken as a search for an empty slot, and 256 names
    // no item.
    EXPECT_EQ(PickInventorySlotFor(1, 0), 0);
    EXPECT_EQ(PickInventorySlotFor(1, 256), 0);
    // Fills each empty slot and leaves the gold and sword alone. Gold can still join its stack in
    // 7, while another sword finds no room and gets 0.
    for (int i = 1; i <= InventorySize; ++i) {
        if (Bob().Inv[i].Num == 0) {
            Bob().Inv[i].Num = 99;
        }
    }
    EXPECT_EQ(PickInventorySlotFor(1, Gold), 7);
    EXPECT_EQ(PickInventorySlotFor(1, Sword), 0);
    Accounts[1].InGame = false;
    EXPECT_EQ(PickInventorySlotFor(1, Gold), 0);
}

TEST_F(SlotAccessorsTest, CountCarriedItemGivesACurrencysAmountAndOneForOtherItems) {
    Bob().Inv[3].Num = Gold;
    Bob().Inv[3].Value = 250;
    Bob().Inv[4].Num = Sword;
    Bob().Inv[9].Num = Sword;
    EXPECT_EQ(CountCarriedItem(1, Gold), 250);
    // Two swords are carried but the answer is 1: for an item that is no currency the result tells
    // whether it is there, not how many.
    EXPECT_EQ(CountCarriedItem(1, Sword), 1);
    EXPECT_EQ(CountCarriedItem(1, Silver), 0);
    EXPECT_EQ(CountCarriedItem(1, 0), 0);
    EXPECT_EQ(CountCarriedItem(1, 256), 0);
    Accounts[1].InGame = false;
    EXPECT_EQ(CountCarriedItem(1, Gold), 0);
}

TEST_F(SlotAccessorsTest, SpellLookupsTreatZeroAsAnEmptySpellSlot) {
    Bob().Spell[1] = 5;
    EXPECT_TRUE(KnowsSpell(1, 5));
    EXPECT_FALSE(KnowsSpell(1, 6));
    // An empty spell slot holds 0, so asking for spell 0 succeeds as long as one slot is free.
    // Once all are filled below, the same question gives false.
    EXPECT_TRUE(KnowsSpell(1, 0));
    EXPECT_EQ(FirstFreeSpellSlot(1), 2);
    for (int i = 1; i <= SpellSlotCount; ++i) {
        Bob().Spell[i] = static_cast<Byte>(i);
    }
    EXPECT_FALSE(KnowsSpell(1, 0));
    EXPECT_EQ(FirstFreeSpellSlot(1), 0);
}

TEST_F(SlotAccessorsTest, FirstFreeMapItemSlotOnlyForMapsOfTheWorld) {
    // Uses the last map of the world, so the refusal of 1001 just below tests the exact limit.
    MapItems[1000][1].Num = Sword;
    EXPECT_EQ(FirstFreeMapItemSlot(1000), 2);
    EXPECT_EQ(FirstFreeMapItemSlot(0), 0);
    EXPECT_EQ(FirstFreeMapItemSlot(1001), 0);
    for (int i = 1; i <= MapItemSlotCount; ++i) {
        MapItems[1000][i].Num = Sword;
    }
    // 0 means that no slot is free, the same answer as for a map outside the world.
    EXPECT_EQ(FirstFreeMapItemSlot(1000), 0);
}

}  // namespace
