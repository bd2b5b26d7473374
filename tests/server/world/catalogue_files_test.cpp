// Catalogue files: the two ways of reading a number, the class table's size, missing files and
// the writers' forms.
#include "server/world/catalogue_files.h"

#include "storage_fixture.h"

namespace {

// Checks how the class, item, NPC, shop and spell tables and the message of the day pass between
// memory and the ini files in data. A test either writes a file by hand and loads it, or fills the
// global tables, writes them and reads the result back. The tables outlive a single test, so the
// fixture clears them and gives each test a program folder of its own before it starts.
class CatalogueFiles : public StorageTest {
  protected:
    // The base set-up clears the global tables and sets the program folder, so an override that
    // did not call it would see what the last test left. The data folder is made here because
    // neither the loaders nor the writers create it.
    void SetUp() override {
        StorageTest::SetUp();
        MakeFolders({"data"});
    }
};

TEST_F(CatalogueFiles, ValueReadingTakesTheLeadingNumberAndStrictReadingOnlyAWholeOne) {
    struct Case {
        const char* text;
        int valueRead;   // an item's Data1 (Integer), which starts at 99
        int strictRead;  // an NPC's Sprite (Integer), which starts at 99
    };
    // The two readings agree on whole numbers, surrounding spaces and quotes. Both round a half to
    // the even neighbour, so 7.5 gives 8 and 6.5 gives 6, and both leave the field alone at 40000,
    // which an Integer cannot hold. They part where text is left over or no number leads: 12abc
    // gives 12 by value but is refused by the strict reading, and abc gives 0 or a refusal.
    const Case cases[] = {
        {"12abc", 12, 99}, {"abc", 0, 99}, {"", 0, 99},        {"  7  ", 7, 7},
        {"7.5", 8, 8},     {"6.5", 6, 6},  {"-3", -3, -3},     {"40000", 99, 99},
        {"1 2", 1, 99},    {"+4", 4, 4},   {"\"15\"", 15, 15},
    };
    for (const Case& c : cases) {
        const IniDocument document = IniDocument::Parse(std::string("[ITEM1]\nData1=") + c.text +
                                                        "\n[NPC1]\nSprite=" + c.text + "\n");
        ItemEntry item;
        // No case contains 99, so finding it afterwards means that the field was left untouched,
        // which a starting value of 0 could not show.
        item.Data1 = 99;
        ReadItemEntry(document, 1, item);
        NpcEntry npc;
        npc.Sprite = 99;
        ReadNpcEntry(document, 1, npc);
        EXPECT_EQ(item.Data1, c.valueRead) << "\"" << c.text << "\"";
        EXPECT_EQ(npc.Sprite, c.strictRead) << "\"" << c.text << "\"";
    }
}

TEST_F(CatalogueFiles, ABadRangeLeavesOnlyThatFieldAtZero) {
    // 300 is above a Byte's 255 and abc is no number, so both ranges stay at the cleared 0. The
    // keys after them and the later sections must still be read: one bad field may not end the
    // load.
    Spit("data/npcs.ini",
         "[NPC1]\nName=Rat\nRange=300\nSprite=4\nSTR=5\nAttackSay=Squeak!\n"
         "[NPC2]\nName=Bat\nRange=abc\nSprite=12abc\nDropItem=3\n"
         "[NPC3]\nName=Cat\nRange=3\n");
    LoadNpcTable();
    EXPECT_EQ(Npcs[1].Range, 0);
    EXPECT_EQ(Npcs[1].Name.Trimmed(), "Rat");
    EXPECT_EQ(Npcs[1].Sprite, 4);
    EXPECT_EQ(Npcs[1].STR, 5);
    EXPECT_EQ(Npcs[1].AttackSay.Trimmed(), "Squeak!");
    EXPECT_EQ(Npcs[2].Range, 0);
    // Sprite is read strictly, so 12abc leaves the cleared 0 and does not become 12.
    EXPECT_EQ(Npcs[2].Sprite, 0);
    EXPECT_EQ(Npcs[2].DropItem, 3);
    EXPECT_EQ(Npcs[3].Range, 3);
}

TEST_F(CatalogueFiles, TheClassTableIsSizedByMaxClassesNotByTheSectionsPresent) {
    const std::string sections =
        "[CLASS0]\nName=Warrior\nSprite= 1\nSTR= 12abc\n"
        "[CLASS1]\nName=Mage\nSprite=12abc\nMAGI= 9\n"
        "[CLASS2]\nName=Rogue\nSPEED= 8\n"
        "[CLASS3]\nName=Ignored\n";
    struct Case {
        const char* init;
        int classes;
    };
    // Classes are numbered from 0 to MaxClasses, so a value of 2 makes 3 entries and 3 makes 4. No
    // value, or the unusable 300, counts as 0 and leaves one class. The four sections are the same
    // in each case, so only the INIT part can change the size.
    const Case cases[] = {
        {"[INIT]\nMaxClasses=2\n", 3},
        {"", 1},
        {"[INIT]\nMaxClasses= 3\n", 4},
        {"[INIT]\nMaxClasses=300\n", 1},
    };
    for (const Case& c : cases) {
        Spit("data/classes.ini", c.init + sections);
        int progress = 0;
        LoadClassTable([&progress] { ++progress; });
        EXPECT_EQ(Classes.Size(), c.classes) << c.init;
        EXPECT_EQ(MaxClasses, c.classes - 1) << c.init;
        EXPECT_EQ(progress, c.classes);
        EXPECT_EQ(Classes[0].Name.Trimmed(), "Warrior");
        EXPECT_EQ(Classes[0].STR, 12);  // value reading
    }
    // The last case left only class 0 in the table, so classes 1 and 2 must be loaded again before
    // their fields can be checked.
    Spit("data/classes.ini", "[INIT]\nMaxClasses=2\n" + sections);
    LoadClassTable();
    EXPECT_EQ(Classes[1].Sprite, 0);  // strict reading
    EXPECT_EQ(Classes[1].MAGI, 9);
    EXPECT_EQ(Classes[2].SPEED, 8);
}

TEST_F(CatalogueFiles, AMissingClassFileAtStartIsWrittenAsOneBlankClass) {
    LoadClassTable();
    // The new file has no INIT section, which a later load takes as a single class, as in the
    // empty case above. Numbers get a space after the equals sign here, the name does not.
    EXPECT_EQ(Slurp("data/classes.ini"),
              "[CLASS0]\r\nName=\r\nSprite= 0\r\nSTR= 0\r\nDEF= 0\r\nSPEED= 0\r\nMAGI= 0\r\n");
    EXPECT_EQ(Classes.Size(), 1);
    EXPECT_EQ(Classes[0], ClassEntry{});
}

TEST_F(CatalogueFiles, AMissingCatalogueFileIsWrittenWithEveryEntryBlank) {
    int progress = 0;
    LoadShopTable([&progress] { ++progress; });
    EXPECT_EQ(progress, ShopCount);
    const IniDocument shops = IniDocument::Load(folder / "data/shops.ini");
    // These 18 bytes are the section line (9 with its line end), the empty name line (7) and two
    // letters of the next key, enough to pin the key order and the line ends.
    EXPECT_EQ(Slurp("data/shops.ini").substr(0, 18), "[SHOP1]\r\nName=\r\nJo");
    // A value from the last shop shows that the writing did not stop early.
    EXPECT_EQ(shops.Get("SHOP255", "GetValue8"), "0");
    EXPECT_EQ(Shops[255], ShopEntry{});

    LoadItemTable();
    LoadNpcTable();
    LoadSpellTable();
    for (const char* file : {"data/items.ini", "data/npcs.ini", "data/spells.ini"}) {
        EXPECT_TRUE(RegularFileExists(folder / file)) << file;
    }
    EXPECT_EQ(IniDocument::Load(folder / "data/spells.ini").Get("SPELL255", "Data3"), "0");
}

TEST_F(CatalogueFiles, EveryEntryWithEveryKeySetReadsBackAsWritten) {
    for (int n = 1; n <= 255; ++n) {
        // Values that depend on n differ from entry to entry, so an entry stored under a wrong
        // number fails the comparison.
        Items[n] = {NameText("Item " + std::to_string(n)),
                    static_cast<Integer>(n),
                    12,
                    static_cast<Integer>(-n),
                    2,
                    3};
        NpcEntry& npc = Npcs[n];
        npc.Name = "Npc " + std::to_string(n);
        npc.AttackSay = std::string(200, 'a') + std::to_string(n);
        npc.Sprite = static_cast<Integer>(n);
        // Reaches -255000 at entry 255, which would be damaged if it passed through 16 bits on the
        // way out or in.
        npc.SpawnSecs = -n * 1000;
        npc.Behavior = NpcBehaviorGuard;
        npc.Range = static_cast<Byte>(n);
        npc.DropChance = 7;
        npc.DropItem = 8;
        npc.DropItemValue = 9;
        npc.STR = npc.DEF = npc.SPEED = npc.MAGI = static_cast<Byte>(n);
        ShopEntry& shop = Shops[n];
        shop.Name = "Shop";
        shop.JoinSay = "Welcome";
        shop.LeaveSay = "Bye";
        shop.FixesItems = 1;
        for (int t = 1; t <= TradeLineCount; ++t) {
            shop.TradeItem[t] = {n, t, -t, 2147483647};
        }
        Spells[n] = {NameText("Spell"), 3, 0, SpellTypeGiveItem, 5, 6, static_cast<Integer>(n)};
    }
    ASSERT_TRUE(WriteAllItems());
    ASSERT_TRUE(WriteAllNpcs());
    ASSERT_TRUE(WriteAllShops());
    ASSERT_TRUE(WriteAllSpells());
    const auto items = Items;
    const auto npcs = Npcs;
    const auto shops = Shops;
    const auto spells = Spells;
    // The copies are taken first and the tables cleared next, so that a match after loading can
    // only come from the files.
    ResetItemTable();
    ResetNpcTable();
    ResetShopTable();
    ResetSpellTable();
    LoadItemTable();
    LoadNpcTable();
    LoadShopTable();
    LoadSpellTable();
    EXPECT_EQ(Items, items);
    EXPECT_EQ(Npcs, npcs);
    EXPECT_EQ(Shops, shops);
    EXPECT_EQ(Spells, spells);
}

TEST_F(CatalogueFiles, AnEntrysSaveRewritesOnlyItsSectionInThePlainForm) {
    ASSERT_TRUE(EnsureShopFile());
    const std::string before = Slurp("data/shops.ini");
    Shops[2].Name = "Smith";
    Shops[2].TradeItem[3].GiveItem = 5;
    ASSERT_TRUE(WriteShopEntry(2));
    const std::string after = Slurp("data/shops.ini");
    EXPECT_NE(after.find("\r\nGiveItem3=5\r\n"), std::string::npos);
    EXPECT_EQ(after.size(), before.size() + 5);  // "Smith"; the digit 5 replaced a 0
    const auto third = before.find("[SHOP3]");
    // With the growth of exactly 5 bytes checked above, equal text from the third section on shows
    // that the later shops were not touched.
    EXPECT_EQ(after.substr(after.find("[SHOP3]")), before.substr(third));

    Spells[4].LevelReq = 10;
    Spells[4].Name = "Heal";
    ASSERT_TRUE(WriteSpellEntry(4));
    const std::string spells = Slurp("data/spells.ini");
    const auto fourth = spells.find("[SPELL4]");
    const std::string section = spells.substr(fourth, spells.find("[SPELL5]") - fourth);
    EXPECT_EQ(section,
              "[SPELL4]\r\nName=Heal\r\nClassReq=0\r\nType=0\r\nData1=0\r\nData2=0\r\nData3=0\r\n");
    ResetSpellTable();
    LoadSpellTable();
    EXPECT_EQ(Spells[4].Name.Trimmed(), "Heal");
    // The section checked above has no key for LevelReq, so the 10 existed only in memory and the
    // reload leaves the 0 of the reset.
    EXPECT_EQ(Spells[4].LevelReq, 0);
}

TEST_F(CatalogueFiles, TheMessageOfTheDayIsStoredAsTyped) {
    EXPECT_EQ(ReadMotd(), "");
    ASSERT_TRUE(WriteMotd("Welcome to the world"));
    EXPECT_EQ(ReadMotd(), "Welcome to the world");
    EXPECT_EQ(Slurp("data/motd.ini"), "[MOTD]\r\nMsg=Welcome to the world\r\n");
}

TEST_F(CatalogueFiles, WithoutTheDataFolderEveryCatalogueLoadsEmptyAndNoFolderIsMade) {
    std::filesystem::remove_all(folder / "data");
    LoadClassTable();
    LoadItemTable();
    LoadNpcTable();
    LoadShopTable();
    LoadSpellTable();
    EXPECT_EQ(Classes.Size(), 1);
    EXPECT_EQ(Items[1], ItemEntry{});
    EXPECT_FALSE(std::filesystem::exists(folder / "data"));
    // The write reports the missing folder by returning false, and reading afterwards gives empty
    // text.
    EXPECT_FALSE(WriteMotd("lost"));
    EXPECT_EQ(ReadMotd(), "");
}

}  // namespace
