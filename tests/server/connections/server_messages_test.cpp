// Every server message built from one known world, compared byte for byte with its layout, and
// the recipients of each builder.
#include "server/connections/server_messages.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "common/wire.h"
#include "server/connections/map_data_codec.h"
#include "server/support/fake_transport.h"
#include "server/world/table_resets.h"
#include "server/world/world.h"

#include <gtest/gtest.h>

namespace {

using Fields = std::vector<std::string>;
using Sent = std::map<int, std::vector<std::string>>;

// The expected bytes of a message: the name and each field followed by a zero byte, then 237.
std::string Msg(const std::string& name, const Fields& fields = {}) {
    // Adding the character keeps the zero byte; a "\0" literal would add nothing.
    std::string out = name + '\0';
    for (const std::string& field : fields) {
        out += field;
        out += '\0';
    }
    // 237 does not fit a signed char, so tests that look at the end byte must use the same cast.
    return out + static_cast<char>(237);
}

// Mostly builds an empty table of fixed size: a group of three zeros taken 50 times gives 150
// fields, into which With() then puts the filled entries.
Fields Repeat(const Fields& group, int times) {
    Fields out;
    for (int i = 0; i < times; ++i) {
        out.insert(out.end(), group.begin(), group.end());
    }
    return out;
}

// Replaces the fields from position first on (0-based) with the given ones.
Fields With(Fields fields, std::size_t first, const Fields& replacement) {
    for (std::size_t i = 0; i < replacement.size(); ++i) {
        // at() throws when a replacement runs past the end, so a wrong position cannot silently
        // lengthen the expected message.
        fields.at(first + i) = replacement[i];
    }
    return fields;
}

Fields Join(Fields first, const Fields& second) {
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

std::string Text(const std::string& text, const std::string& color) {
    return Msg("PLAYERMSG", {text, color});
}

// One call and what it must cause. The expected map is complete: a slot that is not in it must
// receive nothing, and the messages of a slot are compared in order.
struct Case {
    const char* what;
    std::function<void()> act;
    Sent expected;
};

// Fills the global tables with one small world before each test. Capture() turns a call into a map
// from slot to messages, and Check() compares that map with a case's expectation. Changing a value
// in SetUp() changes the expected bytes of several tests.
class ServerMessages : public ::testing::Test {
  protected:
    void SetUp() override {
        // The tables are global and outlive a test, so everything is reset before it is filled.
        // Slots count from 1.
        for (int slot = 1; slot <= SlotCount; ++slot) {
            ResetSlot(slot);
        }
        ResetMapTable();
        ResetMapItemTable();
        ResetMapNpcTable();
        ResetItemTable();
        ResetNpcTable();
        ResetShopTable();
        ResetSpellTable();
        WeatherState = 2;
        DayPhase = 1;

        // This is the highest class number, not the number of classes: with 1 there are classes 0
        // and 1, and index 1 must exist after the resize.
        MaxClasses = 1;
        Classes.Resize(1);
        Classes[0] = {NameText("Warrior"), 1, 10, 6, 4, 2};
        // The leading blanks must not show in the messages, which expect plain "Mage".
        Classes[1] = {NameText("  Mage"), 2, 4, 3, 7, 12};

        CharacterRecord& ann = Place(1, "Ann", 3, 5, 4, 6, DirLeft, 0, 0);
        ann.Level = 3;
        ann.STR = 12;
        ann.DEF = 7;
        ann.SPEED = 5;
        ann.MAGI = 9;
        ann.HP = 20;
        ann.MP = 15;
        ann.SP = 11;
        // An entry holds item number, value and durability. The first two and the last of the 50
        // entries are set so that a list that starts or ends one off is noticed, and the negative
        // numbers show that signs survive.
        ann.Inv[1] = {1, 0, 40};
        ann.Inv[2] = {3, 250, 0};
        ann.Inv[50] = {2, -7, -3};
        // Worn slots hold positions in the inventory, not item numbers: 50 means the entry
        // Inv[50], whose item is 2.
        ann.WeaponSlot = 1;
        ann.ShieldSlot = 50;
        ann.Spell[1] = 4;
        ann.Spell[20] = 255;
        Place(2, "Bob", 7, 5, 10, 0, DirDown, AccessGameMaster, 1);
        // Cy stands alone on map 7 while the others in the world are on map 5, so he separates
        // sends to a map from sends to the world.
        Place(3, "Cy", 9, 7, 0, 11, DirUp, AccessHeadAdmin, 0);
        Place(6, "Eve", 12, 5, 15, 11, DirRight, 0, 0);

        // Slot 4 is in the account stage: logged in, no character chosen, not in the world.
        transport.Connect(4);
        Accounts[4].Login = "dora";
        Accounts[4].Chars[2].Name = "Dora";
        Accounts[4].Chars[2].Class = 1;
        Accounts[4].Chars[2].Level = 4;

        Maps[5].Name = "Town";
        Maps[5].MapVersion = 3;
        // Item number, value, durability, X and Y; the first and the last of the 20 places on the
        // map are used.
        MapItems[5][1] = {1, 0, 40, 2, 3};
        MapItems[5][20] = {3, 250, 0, 15, 11};
        MapNpcs[5][2].Num = 4;
        MapNpcs[5][2].X = 7;
        MapNpcs[5][2].Y = 8;
        MapNpcs[5][2].Dir = DirRight;
        // The NPC list carries number, X, Y and direction, so this 99 must not turn up in it.
        MapNpcs[5][2].HP = 99;

        Items[1] = {NameText("Sword"), 5, ItemTypeWeapon, 40, 3, 0};
        // Blanks on both sides, to be trimmed in the catalogue. The numbers between the named
        // items stay unnamed and must be skipped there.
        Items[3] = {NameText(" Gold "), 8, ItemTypeCurrency, 0, 0, 0};
        // The first data number of a scroll names its spell: item 7 teaches spell 2, Fire, and
        // item 8 spell 1, Heal.
        Items[7] = {NameText("Fire Scroll"), 9, ItemTypeSpell, 2, 0, 0};
        Items[8] = {NameText("Heal Scroll"), 9, ItemTypeSpell, 1, 0, 0};
        Npcs[4] = {NameText("Rat"),
                   SayText("  Squeak! "),
                   20,
                   30,
                   NpcBehaviorAttackWhenAttacked,
                   3,
                   2,
                   3,
                   5,
                   1,
                   2,
                   3,
                   4};
        Shops[2].Name = "Bazaar";
        Shops[2].JoinSay = "Welcome, traveller!";
        Shops[2].LeaveSay = "Bye.";
        Shops[2].FixesItems = 1;
        Shops[2].TradeItem[1] = {3, 100, 1, 1};
        Shops[2].TradeItem[3] = {3, 50, 7, 1};
        Shops[2].TradeItem[4] = {3, 20, 8, 1};
        // The first number after the name is the class requirement: 0 admits all classes,
        // otherwise it is the class number plus one, so the 2 of Fire means class 1, Mage.
        Spells[1] = {NameText("Heal"), 0, 1, SpellTypeAddHP, 10, 0, 0};
        Spells[2] = {NameText("Fire"), 2, 5, SpellTypeSubHP, 25, -1, 7};
    }

    // Connects the slot and puts it in the world with character 1 chosen. The result refers to the
    // record inside Accounts, so a caller can go on filling it in place.
    CharacterRecord& Place(int slot, const char* name, Integer sprite, Integer map, Byte x, Byte y,
                           Byte dir, Byte access, Byte pk) {
        transport.Connect(slot);
        AccountRecord& account = Accounts[slot];
        account.Login = std::string(name) + "_acct";
        account.CharNum = 1;
        account.InGame = true;
        CharacterRecord& c = account.Chars[1];
        c.Name = name;
        c.Sprite = sprite;
        c.Map = map;
        c.X = x;
        c.Y = y;
        c.Dir = dir;
        c.Access = access;
        c.PK = pk;
        return c;
    }

    Sent Capture(const std::function<void()>& act) {
        // Drops what earlier calls sent, so the result belongs to this call alone.
        transport.sent.clear();
        act();
        Sent got;
        for (auto& [slot, messages] : transport.sent) {
            // A slot may have a list with nothing in it; leaving it out lets the result equal an
            // expectation that does not name the slot.
            if (!messages.empty()) {
                got[slot] = messages;
            }
        }
        return got;
    }

    // The cases share one world and are not separated by a reset, so an act that changes the world
    // would affect the cases after it.
    void Check(const std::vector<Case>& cases) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            EXPECT_EQ(Capture(c.act), c.expected);
        }
    }

    FakeTransport transport;
};

// Fields are slot, name, sprite, map, X, Y, direction, access and PK. Ann faces left, which is
// sent as 2.
const std::string AnnData = Msg("PLAYERDATA", {"1", "Ann", "3", "5", "4", "6", "2", "0", "0"});
const std::string BobData = Msg("PLAYERDATA", {"2", "Bob", "7", "5", "10", "0", "1", "2", "1"});
const std::string EveData = Msg("PLAYERDATA", {"6", "Eve", "12", "5", "15", "11", "3", "0", "0"});

// The eight trade lines of shop 2: lines 1, 3 and 4 set, the rest empty.
const Fields BazaarLines =
    Join({"3", "100", "1", "1", "0", "0", "0", "0", "3", "50", "7", "1", "3", "20", "8", "1"},
         Repeat({"0"}, 16));

TEST_F(ServerMessages, AccountStageAndClassTables) {
    // The highest class number comes first, then for each class its name, HP, MP, SP, STR, DEF,
    // SPEED and MAGI. The vitals fit (level + stat / 2 + class stat) * 2 in whole numbers: the
    // Warrior's HP is (1 + 10 / 2 + 10) * 2 = 32, and the Mage's SP is (1 + 7 / 2 + 7) * 2 = 22.
    // The sprite is not sent.
    const Fields classes = {"1",    "Warrior", "32", "8",  "14", "10", "6", "4", "2",
                            "Mage", "14",      "38", "22", "4",  "3",  "7", "12"};
    Check({
        {"empty character slots carry the name of class 0 and level 0",
         [] { SendCharacterList(4); },
         {{4, {Msg("ALLCHARS", {"", "Warrior", "0", "Dora", "Mage", "4", "", "Warrior", "0"})}}}},
        {"new-character classes with the full vitals of level 1",
         [] { SendNewCharClassTable(4); },
         {{4, {Msg("NEWCHARCLASSES", classes)}}}},
        {"class table on entering",
         [] { SendClassTable(1); },
         {{1, {Msg("CLASSESDATA", classes)}}}},
    });
    EXPECT_EQ(LoginOkMessage(5), Msg("LOGINOK", {"5"}));
    EXPECT_EQ(InGameMessage(), Msg("INGAME"));
}

TEST_F(ServerMessages, CharacterOfAClassLeftOutOfTheTableIsListedWithAnEmptyClassName) {
    // The highest class is 1, so 9 has no entry. The name is sent empty, and the level and the
    // characters after it keep their places.
    Accounts[4].Chars[2].Class = 9;
    EXPECT_EQ(
        Capture([] { SendCharacterList(4); }),
        (Sent{{4, {Msg("ALLCHARS", {"", "Warrior", "0", "Dora", "", "4", "", "Warrior", "0"})}}}));
}

TEST_F(ServerMessages, GreetingAndRoster) {
    const std::string welcome = Text("Welcome to Velmar Engine!  Version 0.0.1", "9");
    const std::string help = Text(
        "Type /help for help on commands.  Use arrow keys to move, hold down shift to run, and use "
        "ctrl to attack.",
        "3");
    // Ann does not count herself, and slot 4 is connected but not in the world, which leaves
    // three.
    const std::string roster = Text("There are 3 other players online: Bob, Cy, Eve.", "13");
    Check({
        {"message of the day sent as read, untrimmed",
         [] { SendGreeting(1, "  Be nice "); },
         {{1, {welcome, help, Text("MOTD:   Be nice ", "11"), roster}}}},
        {"a message of the day of blanks only is not shown",
         [] { SendGreeting(1, "   "); },
         {{1, {welcome, help, roster}}}},
        {"roster lists the others in slot order", [] { SendOnlineRoster(1); }, {{1, {roster}}}},
    });
    // Only the in-world flag is cleared; the slots stay connected, so the roster must go by the
    // flag.
    for (int slot : {2, 3, 6}) {
        Accounts[slot].InGame = false;
    }
    EXPECT_EQ(Capture([] { SendOnlineRoster(1); }),
              (Sent{{1, {Text("There are no other players online.", "13")}}}));
}

TEST_F(ServerMessages, PlayerDataGoesToTheRightPlayers) {
    // Cy's own record with map 0 in place of 7; position, direction and access are still sent as
    // they are.
    const std::string cyLeft = Msg("PLAYERDATA", {"3", "Cy", "9", "0", "0", "11", "0", "4", "0"});
    // Only the slot number is kept; the name is empty and the rest is zero, although Ann's record
    // is still filled at that moment.
    const std::string annExit = Msg("PLAYERDATA", {"1", "", "0", "0", "0", "0", "0", "0", "0"});
    Check({
        {"arrival: the others of the map to the slot, then the slot to the whole map",
         [] { SendMapArrivalData(1); },
         {{1, {BobData, EveData, AnnData}}, {2, {AnnData}}, {6, {AnnData}}}},
        {"departure: map 0 to the old map but the slot",
         [] { SendMapDepartureData(3, 5); },
         {{1, {cyLeft}}, {2, {cyLeft}}, {6, {cyLeft}}}},
        {"own state to the own map",
         [] { SendOwnStateToMap(2); },
         {{1, {BobData}}, {2, {BobData}}, {6, {BobData}}}},
        {"game exit: blank data to everyone else in the world",
         [] { BroadcastGameExit(1); },
         {{2, {annExit}}, {3, {annExit}}, {6, {annExit}}}},
    });
}

TEST_F(ServerMessages, OwnCharacter) {
    // 50 entries of 3 fields make 150. The six fields at position 0 fill entries 1 and 2, and
    // position 147 = 49 * 3 is the start of entry 50.
    const Fields inventory =
        With(With(Repeat({"0", "0", "0"}, 50), 0, {"1", "0", "40", "3", "250", "0"}), 147,
             {"2", "-7", "-3"});
    // Vitals are sent as maximum, then current. Ann is level 3 in class 0, so her full HP is (3 +
    // 12 / 2 + 10) * 2 = 38, and her full MP is (3 + 9 / 2 + 2) * 2 = 18 with the half rounded
    // down to 4.
    Check({
        {"full inventory", [] { SendFullInventory(1); }, {{1, {Msg("PLAYERINV", inventory)}}}},
        {"one inventory slot",
         [] { SendInventorySlot(1, 50); },
         {{1, {Msg("PLAYERINVUPDATE", {"50", "2", "-7", "-3"})}}}},
        {"worn slots",
         [] { SendWornSlots(1); },
         {{1, {Msg("PLAYERWORNEQ", {"0", "1", "0", "50"})}}}},
        {"HP: full, then current", [] { SendCharHP(1); }, {{1, {Msg("PLAYERHP", {"38", "20"})}}}},
        {"MP", [] { SendCharMP(1); }, {{1, {Msg("PLAYERMP", {"18", "15"})}}}},
        {"SP", [] { SendCharSP(1); }, {{1, {Msg("PLAYERSP", {"18", "11"})}}}},
        {"stats in record order",
         [] { SendCharStats(1); },
         {{1, {Msg("PLAYERSTATS", {"12", "7", "5", "9"})}}}},
        {"position", [] { SendCharPosition(1); }, {{1, {Msg("PLAYERXY", {"4", "6"})}}}},
        {"spell slots",
         [] { SendSpellSlots(1); },
         {{1, {Msg("SPELLS", With(With(Repeat({"0"}, 20), 0, {"4"}), 19, {"255"}))}}}},
        {"a slot in the account stage still receives",
         [] { SendCharStats(4); },
         {{4, {Msg("PLAYERSTATS", {"0", "0", "0", "0"})}}}},
    });
    // These builders return the bytes and send nothing, so they are compared directly. The last
    // two fields are the direction, 2 for left, and the movement, 2 for running.
    EXPECT_EQ(PlayerMoveMessage(1, MovementRunning), Msg("PLAYERMOVE", {"1", "4", "6", "2", "2"}));
    EXPECT_EQ(PlayerDirMessage(2), Msg("PLAYERDIR", {"2", "1"}));
    EXPECT_EQ(AttackMessage(6), Msg("ATTACK", {"6"}));
}

TEST_F(ServerMessages, MapsItemsNpcsWeatherAndTime) {
    // 20 places of 5 fields make 100, and place 20 starts at 19 * 5 = 95.
    const std::string items =
        Msg("MAPITEMDATA",
            With(With(Repeat({"0", "0", "0", "0", "0"}, 20), 0, {"1", "0", "40", "2", "3"}), 95,
                 {"3", "250", "0", "15", "11"}));
    // Five NPC places of 4 fields; the rat is in place 2 and so starts at position 4.
    const std::string npcs =
        Msg("MAPNPCDATA", With(Repeat({"0", "0", "0", "0"}, 5), 4, {"4", "7", "8", "3"}));
    const std::string weather = Msg("WEATHER", {"2"});
    const std::string time = Msg("TIME", {"1"});
    Check({
        {"ground items to one", [] { SendMapItemList(3, 5); }, {{3, {items}}}},
        {"ground items to the map",
         [] { SendMapItemListToMap(5); },
         {{1, {items}}, {2, {items}}, {6, {items}}}},
        {"live NPCs to one", [] { SendMapNpcList(1, 5); }, {{1, {npcs}}}},
        {"live NPCs to the map",
         [] { SendMapNpcListToMap(5); },
         {{1, {npcs}}, {2, {npcs}}, {6, {npcs}}}},
        {"weather to one", [] { SendWeatherState(4); }, {{4, {weather}}}},
        {"weather to everyone in the world",
         [] { BroadcastWeatherState(); },
         {{1, {weather}}, {2, {weather}}, {3, {weather}}, {6, {weather}}}},
        {"time to one", [] { SendDayPhase(1); }, {{1, {time}}}},
        {"time to everyone in the world",
         [] { BroadcastDayPhase(); },
         {{1, {time}}, {2, {time}}, {3, {time}}, {6, {time}}}},
    });
    // The map number is followed by its version, 3 in this world.
    EXPECT_EQ(CheckForMapMessage(5), Msg("CHECKFORMAP", {"5", "3"}));
    EXPECT_EQ(MapDoneMessage(), Msg("MAPDONE"));
    EXPECT_EQ(MapKeyMessage(3, 4, 1), Msg("MAPKEY", {"3", "4", "1"}));
    // The arguments are map and place, but the message begins with the place and does not name the
    // map.
    EXPECT_EQ(SpawnItemMessage(5, 20), Msg("SPAWNITEM", {"20", "3", "250", "0", "15", "11"}));
    EXPECT_EQ(SpawnNpcMessage(5, 2), Msg("SPAWNNPC", {"2", "4", "7", "8", "3"}));
    EXPECT_EQ(NpcMoveMessage(5, 2, MovementWalking), Msg("NPCMOVE", {"2", "7", "8", "3", "1"}));
    EXPECT_EQ(NpcDirMessage(5, 2), Msg("NPCDIR", {"2", "3"}));
    EXPECT_EQ(NpcAttackMessage(2), Msg("NPCATTACK", {"2"}));
    EXPECT_EQ(NpcDeadMessage(2), Msg("NPCDEAD", {"2"}));
}

// Checks the frame, the leading fields and the field count instead of spelling out the whole map.
TEST_F(ServerMessages, MapContentsGoToTheAskingSlotInOneSend) {
    const Sent got = Capture([] { SendMapContents(2, 5); });
    ASSERT_EQ(got.size(), 1u);
    // at() throws if the single recipient is not slot 2, so this also checks who was reached.
    ASSERT_EQ(got.at(2).size(), 1u);
    const std::string& message = got.at(2)[0];
    std::string head = Msg("MAPDATA", {"5", "Town", "3"});
    // Takes off the end byte, since the real message goes on with more map data after the version.
    head.pop_back();
    // Searching backwards from position 0 can match only at the start, so 0 means that the message
    // begins with the head.
    EXPECT_EQ(message.rfind(head, 0), 0u);
    EXPECT_EQ(message.back(), static_cast<char>(237));
    // The end byte is cut off first so that it is not taken for part of a field.
    EXPECT_EQ(SplitMessage(message.substr(0, message.size() - 1)).size(),
              static_cast<std::size_t>(MapDataFieldCount + 2));
}

TEST_F(ServerMessages, CatalogueEntries) {
    const std::string sword = Msg("UPDATEITEM", {"1", "Sword", "5", "1"});
    const std::string rat = Msg("UPDATENPC", {"4", "Rat", "20"});
    const std::string bazaar = Msg("UPDATESHOP", {"2", "Bazaar"});
    const std::string heal = Msg("UPDATESPELL", {"1", "Heal"});
    // The broadcast after saving carries the three data numbers that the catalogue and the single
    // entry leave out.
    const std::string swordWithData = Msg("UPDATEITEM", {"1", "Sword", "5", "1", "40", "3", "0"});
    Check({
        {"named items only, in number order, names trimmed",
         [] { SendItemCatalogue(1); },
         {{1,
           {sword, Msg("UPDATEITEM", {"3", "Gold", "8", "12"}),
            Msg("UPDATEITEM", {"7", "Fire Scroll", "9", "13"}),
            Msg("UPDATEITEM", {"8", "Heal Scroll", "9", "13"})}}}},
        {"one item", [] { SendItemEntry(3, 1); }, {{3, {sword}}}},
        {"a saved item to everyone in the world, data included",
         [] { BroadcastItemEntry(1); },
         {{1, {swordWithData}}, {2, {swordWithData}}, {3, {swordWithData}}, {6, {swordWithData}}}},
        {"item for editing",
         [] { SendItemForEditing(2, 7); },
         {{2, {Msg("EDITITEM", {"7", "Fire Scroll", "9", "13", "2", "0", "0"})}}}},
        {"named NPCs only", [] { SendNpcCatalogue(1); }, {{1, {rat}}}},
        {"one NPC", [] { SendNpcEntry(1, 4); }, {{1, {rat}}}},
        {"a saved NPC to everyone",
         [] { BroadcastNpcEntry(4); },
         {{1, {rat}}, {2, {rat}}, {3, {rat}}, {6, {rat}}}},
        {"NPC for editing, saying trimmed",
         [] { SendNpcForEditing(2, 4); },
         {{2,
           {Msg("EDITNPC", {"4", "Rat", "Squeak!", "20", "30", "1", "3", "2", "3", "5", "1", "2",
                            "3", "4"})}}}},
        {"named shops only", [] { SendShopCatalogue(1); }, {{1, {bazaar}}}},
        {"one shop", [] { SendShopEntry(1, 2); }, {{1, {bazaar}}}},
        {"a saved shop to everyone",
         [] { BroadcastShopEntry(2); },
         {{1, {bazaar}}, {2, {bazaar}}, {3, {bazaar}}, {6, {bazaar}}}},
        {"shop for editing, all eight lines",
         [] { SendShopForEditing(2, 2); },
         {{2,
           {Msg("EDITSHOP",
                Join({"2", "Bazaar", "Welcome, traveller!", "Bye.", "1"}, BazaarLines))}}}},
        {"named spells only",
         [] { SendSpellCatalogue(1); },
         {{1, {heal, Msg("UPDATESPELL", {"2", "Fire"})}}}},
        {"one spell", [] { SendSpellEntry(1, 1); }, {{1, {heal}}}},
        {"a saved spell to everyone",
         [] { BroadcastSpellEntry(1); },
         {{1, {heal}}, {2, {heal}}, {3, {heal}}, {6, {heal}}}},
        {"spell for editing",
         [] { SendSpellForEditing(2, 2); },
         {{2, {Msg("EDITSPELL", {"2", "Fire", "2", "5", "3", "25", "-1", "7"})}}}},
    });
    EXPECT_EQ(EditMapMessage(), Msg("EDITMAP"));
    EXPECT_EQ(ItemEditorMessage(), Msg("ITEMEDITOR"));
    EXPECT_EQ(NpcEditorMessage(), Msg("NPCEDITOR"));
    EXPECT_EQ(ShopEditorMessage(), Msg("SHOPEDITOR"));
    EXPECT_EQ(SpellEditorMessage(), Msg("SPELLEDITOR"));
}

TEST_F(ServerMessages, TradeListNotesEachSpellScrollThenSendsTheLines) {
    EXPECT_EQ(Capture([] { SendShopTradeList(2, 2); }),
              (Sent{{2,
                     {Text("Fire Scroll can only be used by a Mage.", "14"),
                      Text("Heal Scroll can be used by all classes.", "14"),
                      Msg("TRADE", Join({"2", "1"}, BazaarLines))}}}));
}

TEST_F(ServerMessages, TradeListStopsWithoutTradeAtALineNamingNoEntry) {
    struct BadLine {
        const char* what;
        std::function<void()> spoil;
    };
    const BadLine cases[] = {
        {"item number beyond the catalogue", [] { Shops[2].TradeItem[4].GetItem = 256; }},
        {"negative item number", [] { Shops[2].TradeItem[4].GetItem = -1; }},
        {"scroll naming spell 0", [] { Items[8].Data1 = 0; }},
        {"scroll naming a spell beyond the catalogue", [] { Items[8].Data1 = 256; }},
        {"spell for a class beyond the class table", [] { Spells[1].ClassReq = 3; }},
    };
    for (const BadLine& c : cases) {
        // Undoes the previous case's damage, which would otherwise stay in the global tables and
        // could make a later case pass for the wrong reason.
        SetUp();
        SCOPED_TRACE(c.what);
        c.spoil();
        EXPECT_EQ(Capture([] { SendShopTradeList(2, 2); }),
                  (Sent{{2, {Text("Fire Scroll can only be used by a Mage.", "14")}}}));
    }
}

}  // namespace
