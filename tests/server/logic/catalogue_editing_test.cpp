// The editors' requests driven through the dispatcher as a client sends them: the openers, the
// fetch of an entry, the saves with their broadcast, file section and log line, and the boots for
// entry numbers out of range.
#include "server/logic/catalogue_editing.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "common/program_folder.h"
#include "common/wire.h"
#include "server/logic/dispatcher.h"
#include "server/support/slot_world.h"
#include "server/support/wire_messages.h"
#include "server/world/catalogue_files.h"
#include "server/world/table_resets.h"
#include "server/world/world.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// What everyone in the world reads when who ("login/name") is booted.
std::string BootNotice(const std::string& who, const std::string& reason) {
    // The text and its color are the two fields; the color is passed as a string like any other
    // field.
    return Msg("GLOBALMSG", {who + " has been booted for (" + reason + ")", "15"});
}

constexpr int Editor = 1;      // Access 3, the one who edits
constexpr int Watcher = 2;     // a player in the world
constexpr int Outsider = 3;    // connected, not in the world
constexpr int GameMaster = 4;  // Access 2

// Gives each test four connections that differ in what they may do and hear: an editor, a player
// on another map, a game master without rights to the catalogues and a connection that never
// entered the world. The catalogues are global tables, so they are reset both before and after a
// test.
class CatalogueEditing : public SlotWorldTest {
  protected:
    CatalogueEditing() {
        std::filesystem::create_directories(PathInProgramFolder("logs"));
        ResetItemTable();
        ResetNpcTable();
        ResetShopTable();
        ResetSpellTable();
        // Off unless a test asks for it, so most tests here leave the admin log alone.
        FileLoggingOn = false;
        PutInWorld(Editor, "EdAcct", "Ed", 1, AccessContentEditor);
        PutInWorld(Watcher, "WatAcct", "Wat", 3);
        PutInWorld(GameMaster, "GmAcct", "Gem", 1, AccessGameMaster);
        // Connected but not put in the world, which lets a test show that a broadcast goes by
        // presence in the world and not by open connection.
        transport_.Connect(Outsider);
    }
    // Clears the tables again so that entries stored by a test do not reach other suites in the
    // same program.
    ~CatalogueEditing() override {
        FileLoggingOn = false;
        ResetItemTable();
        ResetNpcTable();
        ResetShopTable();
        ResetSpellTable();
    }

    // Gives an empty list when there is no log file. A line must hold the ": " that separates the
    // time from the text.
    std::vector<std::string> AdminLogLines() {
        std::ifstream in(PathInProgramFolder("logs/admin.log"), std::ios::binary);
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);) {
            // The time of day comes first; the text follows the first ": ".
            if (!line.empty() && line.back() == '\r') {
                line.pop_back();
            }
            lines.push_back(line.substr(line.find(": ") + 2));
        }
        return lines;
    }
};

TEST_F(CatalogueEditing, EachOpenerAnswersOnlyTheSenderWhateverTheCase) {
    // The request for the item editor appears in three spellings, which must all lead to the same
    // reply.
    const struct {
        const char* request;
        const char* reply;
    } cases[] = {
        {"REQUESTEDITMAP", "EDITMAP"},       {"REQUESTEDITITEM", "ITEMEDITOR"},
        {"requestedititem", "ITEMEDITOR"},   {"RequestEditItem", "ITEMEDITOR"},
        {"REQUESTEDITNPC", "NPCEDITOR"},     {"REQUESTEDITSHOP", "SHOPEDITOR"},
        {"REQUESTEDITSPELL", "SPELLEDITOR"},
    };
    for (const auto& c : cases) {
        DispatchRequest(Editor, Request(c.request));
        EXPECT_THAT(transport_.Take(Editor), ElementsAre(Msg(c.reply))) << c.request;
        // The player on map 3 serves as witness that the answer was not broadcast.
        EXPECT_THAT(transport_.Take(Watcher), IsEmpty()) << c.request;
    }
}

TEST_F(CatalogueEditing, AGameMasterGetsTheMapEditorButNoCatalogue) {
    DispatchRequest(GameMaster, Request("REQUESTEDITMAP"));
    EXPECT_THAT(transport_.Take(GameMaster), ElementsAre(Msg("EDITMAP")));

    for (const char* request : {"REQUESTEDITITEM", "EDITITEM", "SAVEITEM"}) {
        // The boot of the round before took the game master out of the world, so he enters again
        // for each request.
        PutInWorld(GameMaster, "GmAcct", "Gem", 1, AccessGameMaster);
        // Drops what the Watcher was sent earlier, so the notice found below belongs to this
        // request.
        transport_.Take(Watcher);
        // Entry 1 is a valid number, so the boot can only come from the access level.
        DispatchRequest(GameMaster, Request(request, {"1", "Sword"}));
        EXPECT_THAT(transport_.Take(Watcher), Contains(BootNotice("GmAcct/Gem", "Admin Cloning")))
            << request;
    }
    // Had the last request, SAVEITEM, been carried out, entry 1 would now be called "Sword".
    EXPECT_TRUE(Items[1].Name.IsBlank());
}

// Each reply carries the number first and then the entry's fields in a fixed order. The values set
// here differ from one another, so two swapped fields would show.
TEST_F(CatalogueEditing, FetchSendsTheWholeEntryToTheSenderOnly) {
    Items[7].Name = "Long Sword";
    Items[7].Pic = 12;
    Items[7].Type = ItemTypeWeapon;
    Items[7].Data1 = 500;
    Items[7].Data2 = 6;
    Items[7].Data3 = -3;
    DispatchRequest(Editor, Request("EDITITEM", {"7"}));
    EXPECT_THAT(transport_.Take(Editor),
                ElementsAre(Msg("EDITITEM", {"7", "Long Sword", "12", "1", "500", "6", "-3"})));
    EXPECT_THAT(transport_.Take(Watcher), IsEmpty());

    // Fields left unset go out as 0 and keep their places. MAGI is the last of the fourteen, so
    // its 2 shows that none was dropped on the way.
    Npcs[3].Name = "Rat";
    Npcs[3].AttackSay = "Squeak!";
    Npcs[3].Sprite = 40;
    Npcs[3].SpawnSecs = 90;
    Npcs[3].Range = 4;
    Npcs[3].MAGI = 2;
    DispatchRequest(Editor, Request("EDITNPC", {"3"}));
    EXPECT_THAT(transport_.Take(Editor),
                ElementsAre(Msg("EDITNPC", {"3", "Rat", "Squeak!", "40", "90", "0", "4", "0", "0",
                                            "0", "0", "0", "0", "2"})));

    Spells[9].Name = "Heal";
    Spells[9].LevelReq = 5;
    DispatchRequest(Editor, Request("EDITSPELL", {"9"}));
    EXPECT_THAT(transport_.Take(Editor),
                ElementsAre(Msg("EDITSPELL", {"9", "Heal", "0", "5", "0", "0", "0", "0"})));
}

// Two numbers are needed to tell the rules apart: 12.5 must give 12 and 13.5 must give 14.
// Rounding half up would turn 12.5 into 13, and cutting off the fraction would turn 13.5 into 13,
// an entry without a name.
TEST_F(CatalogueEditing, FetchRoundsTheNumberHalfToEven) {
    Shops[12].Name = "Twelve";
    Shops[14].Name = "Fourteen";
    for (const auto& [sent, name] : std::vector<std::pair<std::string, std::string>>{
             {"12.5", "Twelve"}, {"13.5", "Fourteen"}}) {
        DispatchRequest(Editor, Request("EDITSHOP", {sent}));
        const std::vector<std::string> got = transport_.Take(Editor);
        // Guards the access to got[0] below, which needs a message to be there.
        ASSERT_EQ(got.size(), 1u) << sent;
        EXPECT_EQ(SplitMessage(got[0].substr(0, got[0].size() - 1))[2], name) << sent;
    }
}

// Every fetch and save refuses a number outside 1..255 (also a missing or unreadable one) with
// its catalogue's reason, and changes nothing.
TEST_F(CatalogueEditing, AnEntryNumberOutOfRangeBootsWithTheCataloguesReason) {
    const struct {
        const char* request;
        const char* reason;
    } requests[] = {
        {"EDITITEM", "Invalid Item Index"},   {"SAVEITEM", "Invalid Item Index"},
        {"EDITNPC", "Invalid NPC Index"},     {"SAVENPC", "Invalid NPC Index"},
        {"EDITSHOP", "Invalid Shop Index"},   {"SAVESHOP", "Invalid Shop Index"},
        {"EDITSPELL", "Invalid Spell Index"}, {"SAVESPELL", "Invalid Spell Index"},
    };
    // Both neighbors of the valid range, a text that is no number, a negative number and no field
    // at all.
    const std::vector<Fields> numbers = {{"0", "X"}, {"256", "X"}, {"abc", "X"}, {"-1"}, {}};
    // Switched on so that the empty log at the end means something.
    FileLoggingOn = true;
    for (const auto& r : requests) {
        for (const Fields& fields : numbers) {
            // Each request ends in a boot, so the editor has to enter again; both slots are then
            // emptied before the next one.
            PutInWorld(Editor, "EdAcct", "Ed", 1, AccessContentEditor);
            transport_.Take(Watcher);
            transport_.Take(Editor);
            DispatchRequest(Editor, Request(r.request, fields));
            EXPECT_THAT(transport_.Take(Watcher), Contains(BootNotice("EdAcct/Ed", r.reason)))
                << r.request << " " << (fields.empty() ? "(none)" : fields[0]);
            EXPECT_FALSE(Accounts[Editor].InGame) << r.request;
        }
    }
    // Entry 0 exists in the tables though its number is refused. A number such as 0 or "abc" that
    // slipped through would leave its "X" there.
    EXPECT_TRUE(Items[0].Name.IsBlank());
    EXPECT_TRUE(Npcs[0].Name.IsBlank());
    EXPECT_THAT(AdminLogLines(), IsEmpty());
    // Saving writes the catalogue's file, so a missing file shows that no refused save got that
    // far.
    EXPECT_FALSE(std::filesystem::exists(PathInProgramFolder("data/items.ini")));
    EXPECT_FALSE(std::filesystem::exists(PathInProgramFolder("data/shops.ini")));
}

TEST_F(CatalogueEditing, SaveItemStoresBroadcastsToEveryoneInTheWorldAndWritesTheFile) {
    DispatchRequest(Editor, Request("SAVEITEM", {"7", "Long Sword", "12", "1", "500", "6", "-3"}));
    // A copy and not a reference, because the table is reset before the comparison at the end.
    const ItemEntry saved = Items[7];
    EXPECT_EQ(saved.Name.Trimmed(), "Long Sword");
    EXPECT_EQ(saved.Pic, 12);
    EXPECT_EQ(saved.Type, ItemTypeWeapon);
    EXPECT_EQ(saved.Data3, -3);

    // The update holds the same fields as the request, and the sender gets it like the others in
    // the world, whatever their map.
    const std::string update = Msg("UPDATEITEM", {"7", "Long Sword", "12", "1", "500", "6", "-3"});
    EXPECT_THAT(transport_.Take(Editor), ElementsAre(update));
    EXPECT_THAT(transport_.Take(Watcher), ElementsAre(update));
    EXPECT_THAT(transport_.Take(GameMaster), ElementsAre(update));
    EXPECT_THAT(transport_.Take(Outsider), IsEmpty());

    // Emptying the table first makes sure that the entry compared below comes from the file.
    ResetItemTable();
    LoadItemTable();
    EXPECT_EQ(Items[7], saved);
}

// Judges each field on its own: one that does not fit keeps the old value while its neighbors are
// still stored.
TEST_F(CatalogueEditing, SaveItemKeepsEachFieldThatIsMissingOrDoesNotFit) {
    Items[7].Name = "Old";
    Items[7].Pic = 2;
    Items[7].Type = ItemTypeArmor;
    Items[7].Data1 = 11;
    Items[7].Data2 = 22;
    Items[7].Data3 = 33;
    // A 25-character name, a picture beyond 16 bits, a type beyond a byte; Data2 is the empty piece
    // behind the last separator and Data3 is missing.
    DispatchRequest(Editor,
                    Request("SAVEITEM", {"7", "ABCDEFGHIJKLMNOPQRSTUVWXY", "40000", "300", "5"}));
    // The name is the exception: instead of being refused it is cut to its first 20 characters, A
    // to T.
    EXPECT_EQ(Items[7].Name.Trimmed(), "ABCDEFGHIJKLMNOPQRST");
    EXPECT_EQ(Items[7].Pic, 2);
    EXPECT_EQ(Items[7].Type, ItemTypeArmor);
    EXPECT_EQ(Items[7].Data1, 5);
    // An empty piece counts as present and reads as 0, so the old 22 is lost. Data3 has no piece
    // at all and keeps 33.
    EXPECT_EQ(Items[7].Data2, 0);
    EXPECT_EQ(Items[7].Data3, 33);

    const std::string type = std::to_string(ItemTypeArmor);
    // Others are told what the entry now holds, with the kept and shortened values, and not what
    // the editor sent.
    EXPECT_THAT(
        transport_.Take(Watcher),
        ElementsAre(Msg("UPDATEITEM", {"7", "ABCDEFGHIJKLMNOPQRST", "2", type, "5", "0", "33"})));
    const ItemEntry saved = Items[7];
    ResetItemTable();
    LoadItemTable();
    EXPECT_EQ(Items[7], saved);
}

TEST_F(CatalogueEditing, SaveNpcStoresEveryFieldAndAnnouncesNameAndSprite) {
    Npcs[4].Name = "Old";
    // The numbers are all different, so a value stored in the wrong field would be noticed.
    DispatchRequest(Editor, Request("SAVENPC", {"4", "Wolf", "Grr!", "33", "120", "2", "5", "50",
                                                "7", "3", "10", "11", "12", "13"}));
    const NpcEntry saved = Npcs[4];
    EXPECT_EQ(saved.Name.Trimmed(), "Wolf");
    EXPECT_EQ(saved.AttackSay.Trimmed(), "Grr!");
    EXPECT_EQ(saved.Sprite, 33);
    EXPECT_EQ(saved.SpawnSecs, 120);
    EXPECT_EQ(saved.Behavior, 2);
    EXPECT_EQ(saved.Range, 5);
    EXPECT_EQ(saved.DropChance, 50);
    EXPECT_EQ(saved.DropItem, 7);
    EXPECT_EQ(saved.DropItemValue, 3);
    EXPECT_EQ(saved.STR, 10);
    EXPECT_EQ(saved.DEF, 11);
    EXPECT_EQ(saved.SPEED, 12);
    EXPECT_EQ(saved.MAGI, 13);
    // Far shorter than the request: of fourteen fields the others receive the number, name and
    // sprite.
    const std::string update = Msg("UPDATENPC", {"4", "Wolf", "33"});
    EXPECT_THAT(transport_.Take(Editor), ElementsAre(update));
    EXPECT_THAT(transport_.Take(Watcher), ElementsAre(update));

    // Broadcast and file differ in extent: the reload must bring back the whole entry, including
    // what was not announced.
    ResetNpcTable();
    LoadNpcTable();
    EXPECT_EQ(Npcs[4], saved);
}

// The message ends after field 7: the empty piece behind the last separator is field 8 and holds
// 0, everything after it is missing.
TEST_F(CatalogueEditing, SaveShopThatEndsEarlyKeepsTheLinesItDoesNotCarry) {
    // Fills each line with its own numbers, for example 1, 10, 101, 1000 for the first and 2, 20,
    // 102, 2000 for the second, so a kept value can be told from a new one.
    for (int line = 1; line <= TradeLineCount; ++line) {
        Shops[5].TradeItem[line] = {line, 10 * line, 100 + line, 1000 * line};
    }
    DispatchRequest(Editor, Request("SAVESHOP", {"5", "Smithy", "Welcome", "Bye", "1", "8", "2"}));
    const ShopEntry& shop = Shops[5];
    EXPECT_EQ(shop.Name.Trimmed(), "Smithy");
    EXPECT_EQ(shop.JoinSay.Trimmed(), "Welcome");
    EXPECT_EQ(shop.LeaveSay.Trimmed(), "Bye");
    EXPECT_EQ(shop.FixesItems, 1);
    // All three cases meet in one line: 8 and 2 were sent, 0 comes from the empty piece and 1000
    // is the old value that no piece replaced.
    EXPECT_EQ(shop.TradeItem[1], (ShopTrade{8, 2, 0, 1000}));
    for (int line = 2; line <= TradeLineCount; ++line) {
        EXPECT_EQ(shop.TradeItem[line], (ShopTrade{line, 10 * line, 100 + line, 1000 * line}))
            << line;
    }
    // The trade lines are not part of the broadcast; players receive just the number and name.
    EXPECT_THAT(transport_.Take(Watcher), ElementsAre(Msg("UPDATESHOP", {"5", "Smithy"})));

    const ShopEntry saved = Shops[5];
    ResetShopTable();
    LoadShopTable();
    EXPECT_EQ(Shops[5], saved);
}

TEST_F(CatalogueEditing, SaveShopStoresAllEightTradeLines) {
    Fields fields = {"6", "Market", "Hello", "Farewell", "0"};
    for (int line = 1; line <= TradeLineCount; ++line) {
        for (int k = 1; k <= 4; ++k) {
            fields.push_back(std::to_string(10 * line + k));
        }
    }
    DispatchRequest(Editor, Request("SAVESHOP", fields));
    for (int line = 1; line <= TradeLineCount; ++line) {
        EXPECT_EQ(Shops[6].TradeItem[line],
                  (ShopTrade{10 * line + 1, 10 * line + 2, 10 * line + 3, 10 * line + 4}))
            << line;
    }
}

// The spell file has no key for the level, so it lives in memory only.
TEST_F(CatalogueEditing, SaveSpellKeepsItsLevelInMemoryForTheNextFetch) {
    DispatchRequest(Editor,
                    Request("SAVESPELL", {"9", "Fireball", "2", "15", "3", "40", "0", "1"}));
    EXPECT_THAT(transport_.Take(Watcher), ElementsAre(Msg("UPDATESPELL", {"9", "Fireball"})));
    // Removes the editor's own copy of the broadcast, so the next Take holds nothing but the reply
    // to the fetch.
    transport_.Take(Editor);
    DispatchRequest(Editor, Request("EDITSPELL", {"9"}));
    EXPECT_THAT(transport_.Take(Editor),
                ElementsAre(Msg("EDITSPELL", {"9", "Fireball", "2", "15", "3", "40", "0", "1"})));

    SpellEntry saved = Spells[9];
    ResetSpellTable();
    LoadSpellTable();
    // After loading, the level is 0. Setting it to 0 in the copy as well lets the comparison cover
    // all the other fields.
    saved.LevelReq = 0;
    EXPECT_EQ(Spells[9], saved);
}

TEST_F(CatalogueEditing, FetchesAndSavesLeaveOneAdminLogLineEachWhileLoggingIsOn) {
    const std::vector<std::string> requests = {"EDITITEM", "SAVEITEM", "EDITNPC",   "SAVENPC",
                                               "EDITSHOP", "SAVESHOP", "EDITSPELL", "SAVESPELL"};
    // Number and name are enough for both kinds of request: a fetch needs no more, and a save
    // keeps the fields it is not given.
    for (const std::string& request : requests) {
        DispatchRequest(Editor, Request(request, {"3", "Thing"}));
    }
    // Eight requests have gone through with logging off, and not even an empty file may exist.
    EXPECT_FALSE(std::filesystem::exists(PathInProgramFolder("logs/admin.log")));

    FileLoggingOn = true;
    for (const std::string& request : requests) {
        DispatchRequest(Editor, Request(request, {"3", "Thing"}));
    }
    // The lines follow the order of the requests. The wording is not uniform: items and NPCs are
    // "saved", shops and spells are "saving".
    EXPECT_THAT(AdminLogLines(),
                ElementsAre("Ed editing item #3.", "Ed saved item #3.", "Ed editing npc #3.",
                            "Ed saved npc #3.", "Ed editing shop #3.", "Ed saving shop #3.",
                            "Ed editing spell #3.", "Ed saving spell #3."));
}

}  // namespace
