// The known-player accessors, the resets and the class table.
#include "client/world/client_tables.h"

#include <functional>
#include <stdexcept>

#include <gtest/gtest.h>

#include "client/world/player_accessors.h"

namespace {

// Exercises the client's global tables: the width and maximum checks of the player writers, the
// two resets, the bounds of the indices and the class list. The fixture puts every KnownPlayers
// entry back to its default before each test, because the table is shared by the whole program. It
// does not touch DoorOpened, so that test sets its own cells. Writers report through their result
// whether the value was taken, and the tests read the field back to see what was stored.
// ClassTable is built locally and needs no fixture.
struct ClientTablesTest : ::testing::Test {
    void SetUp() override {
        for (KnownPlayer& player : KnownPlayers) {
            player = KnownPlayer{};
        }
    }
};

// Bundles a vital's writer, its reader and the field of its maximum, so that one loop runs the
// same steps for HP, MP and SP.
struct VitalCase {
    const char* name;
    bool (*write)(int, std::int64_t);
    Long (*read)(int);
    Long KnownPlayer::*maximum;
};

TEST_F(ClientTablesTest, VitalWritersCutToTheMaximumButNotFromBelow) {
    const VitalCase vitals[] = {
        {"HP", WritePlayerHP, ReadPlayerHP, &KnownPlayer::MaxHP},
        {"MP", WritePlayerMP, ReadPlayerMP, &KnownPlayer::MaxMP},
        {"SP", WritePlayerSP, ReadPlayerSP, &KnownPlayer::MaxSP},
    };
    for (const VitalCase& vital : vitals) {
        KnownPlayer& player = KnownPlayers[4];
        player.*vital.maximum = 0;
        // A true result means that the value was accepted, not that it was stored unchanged: with
        // a maximum of 0, the 5 is cut to 0.
        EXPECT_TRUE(vital.write(4, 5));
        EXPECT_EQ(vital.read(4), 0) << vital.name << " before its maximum is known";

        player.*vital.maximum = 50;
        vital.write(4, 80);
        EXPECT_EQ(vital.read(4), 50) << vital.name;
        vital.write(4, 50);
        EXPECT_EQ(vital.read(4), 50) << vital.name;
        vital.write(4, 49);
        EXPECT_EQ(vital.read(4), 49) << vital.name;
        // There is no lower cut, so a negative value is stored as it is.
        vital.write(4, -7);
        EXPECT_EQ(vital.read(4), -7) << vital.name;

        // 2147483648 is one more than a Long can hold. It is refused outright and not cut to the
        // maximum of 50, so the -7 from before stays.
        EXPECT_FALSE(vital.write(4, std::int64_t{1} << 31)) << vital.name;
        EXPECT_EQ(vital.read(4), -7) << vital.name;
    }
    EXPECT_EQ(ReadPlayerMaxHP(4), 50);
    EXPECT_EQ(ReadPlayerMaxMP(4), 50);
    EXPECT_EQ(ReadPlayerMaxSP(4), 50);
}

TEST_F(ClientTablesTest, WritersKeepTheFieldWhenTheValueDoesNotFitItsWidth) {
    struct WidthCase {
        const char* name;
        // std::function lets the lambdas bind the player and the inventory slot, so writers with
        // two and with three parameters fit the same table.
        std::function<bool(std::int64_t)> write;
        std::function<std::int64_t()> read;
        std::int64_t lowest;
        std::int64_t highest;
    };
    const WidthCase cases[] = {
        {"X", [](auto v) { return WritePlayerX(2, v); }, [] { return ReadPlayerX(2); }, 0, 255},
        {"Access", [](auto v) { return WritePlayerAccess(2, v); },
         [] { return ReadPlayerAccess(2); }, 0, 255},
        {"Sprite", [](auto v) { return WritePlayerSprite(2, v); },
         [] { return ReadPlayerSprite(2); }, -32768, 32767},
        {"Map", [](auto v) { return WritePlayerMap(2, v); }, [] { return ReadPlayerMap(2); },
         -32768, 32767},
        {"Inv Num", [](auto v) { return WritePlayerInvItemNum(2, 50, v); },
         [] { return ReadPlayerInvItemNum(2, 50); }, 0, 255},
        {"Inv Value", [](auto v) { return WritePlayerInvItemVal(2, 1, v); },
         [] { return ReadPlayerInvItemVal(2, 1); }, -2147483648LL, 2147483647LL},
        {"Inv Dur", [](auto v) { return WritePlayerInvItemDur(2, 1, v); },
         [] { return KnownPlayers[2].Inv[1].Dur; }, -32768, 32767},
    };
    for (const WidthCase& field : cases) {
        EXPECT_TRUE(field.write(field.highest)) << field.name;
        EXPECT_EQ(field.read(), field.highest) << field.name;
        // The limits are kept in 64 bits, so one step past the highest Long, 2147483648, is a true
        // number here and does not wrap.
        EXPECT_FALSE(field.write(field.highest + 1)) << field.name;
        EXPECT_FALSE(field.write(field.lowest - 1)) << field.name;
        // Both refused writes must have left the field alone. Reading the highest value also shows
        // that neither was wrapped to the other end of the range.
        EXPECT_EQ(field.read(), field.highest) << field.name;
        EXPECT_TRUE(field.write(field.lowest)) << field.name;
        EXPECT_EQ(field.read(), field.lowest) << field.name;
    }
}

TEST_F(ClientTablesTest, NameIsKeptToTwentyCharactersAndReadTrimmed) {
    // 25 letters go in and the first 20 stay, so the name ends at T.
    WritePlayerName(3, "ABCDEFGHIJKLMNOPQRSTUVWXY");
    EXPECT_EQ(ReadPlayerName(3), "ABCDEFGHIJKLMNOPQRST");
    WritePlayerName(3, "  Ann   ");
    EXPECT_EQ(ReadPlayerName(3), "Ann");
    EXPECT_TRUE(PlayerInUse(3));
    // A name made only of blanks counts like an empty one: the slot is free.
    WritePlayerName(3, "     ");
    EXPECT_FALSE(PlayerInUse(3));
    WritePlayerName(3, "");
    EXPECT_FALSE(PlayerInUse(3));
}

TEST_F(ClientTablesTest, ResetKnownPlayerClearsEverythingButTheSpellSlots) {
    // 70 is the last slot, as 71 throws in the index test below. Every field gets a value other
    // than its default, so one that the reset forgets shows up in the comparison.
    KnownPlayer& player = KnownPlayers[70];
    player.Name = "Ann";
    player.Sprite = 1;
    player.Access = 2;
    player.PK = 1;
    player.HP = 3;
    player.MP = 4;
    player.SP = 5;
    player.STR = 6;
    player.DEF = 7;
    player.SPEED = 8;
    player.MAGI = 9;
    player.ArmorSlot = 10;
    player.WeaponSlot = 11;
    player.HelmetSlot = 12;
    player.ShieldSlot = 13;
    player.Inv[1] = {14, 15, 16};
    player.Inv[50] = {17, 18, 19};
    player.Spell[1] = 20;
    player.Spell[20] = 21;
    player.Map = 22;
    player.X = 23;
    player.Y = 24;
    player.Dir = DirRight;
    player.MaxHP = 25;
    player.MaxMP = 26;
    player.MaxSP = 27;
    player.OffsetX = -32;
    player.OffsetY = 32;
    player.Movement = MovementRunning;
    player.Striking = 1;
    player.LastStrikeAt = 28;
    player.LastPickUpAt = 29;
    player.JustCast = 1;
    // A neighbour with a name shows that the reset keeps to its own slot.
    KnownPlayers[69].Name = "Bob";

    ResetKnownPlayer(70);

    // Comparing with a fresh entry checks all fields at once; only the two spell slots are
    // expected to survive.
    KnownPlayer expected;
    expected.Spell[1] = 20;
    expected.Spell[20] = 21;
    EXPECT_EQ(KnownPlayers[70], expected);
    EXPECT_FALSE(PlayerInUse(70));
    EXPECT_TRUE(PlayerInUse(69));
}

TEST_F(ClientTablesTest, ResetDoorOpenedClearsEveryCell) {
    // Two opposite corners and one cell between them are opened, so a loop that stops one row or
    // column early is noticed.
    DoorOpened[0][0] = 1;
    DoorOpened[15][11] = 1;
    DoorOpened[7][3] = 1;
    ResetDoorOpened();
    for (int x = 0; x < MapWidth; ++x) {
        for (int y = 0; y < MapHeight; ++y) {
            EXPECT_EQ(DoorOpened[x][y], 0) << x << "," << y;
        }
    }
}

TEST_F(ClientTablesTest, IndexOutsideATableThrowsInsteadOfReachingOtherMemory) {
    // Players, inventory slots and items are counted from 1, so index 0 throws just like 71 or 51.
    // DoorOpened is counted from 0, and its first column outside is 16.
    EXPECT_THROW(ReadPlayerName(0), std::out_of_range);
    EXPECT_THROW(WritePlayerHP(71, 1), std::out_of_range);
    EXPECT_THROW(ReadPlayerInvItemNum(1, 0), std::out_of_range);
    EXPECT_THROW(WritePlayerInvItemDur(1, 51, 1), std::out_of_range);
    EXPECT_THROW(ResetKnownPlayer(0), std::out_of_range);
    EXPECT_THROW(Items[0], std::out_of_range);
    EXPECT_THROW(DoorOpened[16][0], std::out_of_range);
}

TEST(ClassTable, EachClassListMakesTheTableAfresh) {
    ClassTable classes;
    EXPECT_EQ(classes.Size(), 0);
    EXPECT_THROW(classes[0], std::out_of_range);

    classes.Resize(2);
    // Resize takes the highest class index, not the count: 2 gives the entries 0, 1 and 2.
    EXPECT_EQ(classes.Size(), 3);
    classes[2].Name = "Mage";
    classes[0].HP = 30;

    classes.Resize(0);
    EXPECT_EQ(classes.Size(), 1);
    // Entry 0 exists both before and after, yet its HP of 30 is gone, because each Resize starts
    // with fresh entries.
    EXPECT_EQ(classes[0], ClassEntry{});
    EXPECT_THROW(classes[1], std::out_of_range);
}

}  // namespace
