// Entering the world after "usechar" and leaving it when the connection ends: the messages in
// their order, the console, the log and the name list, the save at the boot place, the party
// ended and the departure notices.
#include "server/logic/world_entry.h"

#include <filesystem>
#include <string>
#include <vector>

#include "common/atomic_file.h"
#include "common/background_work.h"
#include "common/queued_writes.h"
#include "server/connections/console_log.h"
#include "server/connections/player_connections.h"
#include "server/connections/player_list.h"
#include "server/connections/slot_tests.h"
#include "server/logic/account_holds.h"
#include "server/logic/dispatcher.h"
#include "server/support/fake_transport.h"
#include "server/support/held_writer.h"
#include "server/support/wire_messages.h"
#include "server/world/account_files.h"
#include "server/world/slot_accessors.h"
#include "server/world/storage_fixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::Not;
using ::testing::StartsWith;

std::string Global(const std::string& text, int color) {
    return Msg("GLOBALMSG", {text, std::to_string(color)});
}

class WorldEntry : public StorageTest {
  protected:
    void SetUp() override {
        StorageTest::SetUp();
        MakeFolders({"accounts", "data", "logs"});
        EnsureCharList();
        MaxClasses = 0;
        // The bound is the highest index, so class 0 still exists after this.
        Classes.Resize(0);
        Classes[0].Name = "Warrior";
        // One item, NPC, shop and spell get a name, and the entry then sends one UPDATE message
        // for each kind.
        Items[4].Name = "Sword";
        Items[4].Type = ItemTypeWeapon;
        Npcs[2].Name = "Rat";
        Shops[7].Name = "Smithy";
        Spells[1].Name = "Fire";
        // The line arrives as a view, so it is copied into a string that outlives the call.
        SetConsoleLineSink([this](std::string_view line) { console.emplace_back(line); });
        SetPlayerRowWriter([this](int slot, const PlayerRow& row) {
            rows.push_back(std::to_string(slot) + " " + row.address + " " + row.account + " " +
                           row.character);
        });
    }
    // Both callbacks hold a pointer to this fixture. They are emptied here so that a later console
    // line or row cannot call into a destroyed object.
    void TearDown() override {
        SetConsoleLineSink({});
        SetPlayerRowWriter({});
    }

    // An account with one character, its file written and the name listed, logged in on the slot.
    void LogIn(int slot, const std::string& login, const std::string& name, int access = 0) {
        net.Connect(slot, "10.0.0." + std::to_string(slot));
        ASSERT_TRUE(CreateAccount(slot, login, "secret"));
        ASSERT_TRUE(CreateCharacter(slot, name, SexMale, 0, 1));
        CurrentChar(slot).Access = static_cast<Byte>(access);
    }
    void Enter(int slot, const std::string& login, const std::string& name, int access = 0) {
        LogIn(slot, login, name, access);
        DispatchRequest(slot, Request("usechar", {"1"}));
    }
    // The name list as the writer stored it.
    std::vector<std::string> CharList() {
        FinishBackgroundWork();
        const std::string text = Slurp("accounts/charlist.txt");
        std::vector<std::string> names;
        for (std::string_view line : TextLines(text)) {
            names.emplace_back(line);
        }
        return names;
    }
    // The character as its account file holds it now.
    // What the account file holds once the saves on their way have been stored.
    CharacterRecord Saved(const std::string& login) {
        FinishBackgroundWork();
        AccountRecord account;
        ReadAccountText(Slurp("accounts/" + login + ".ini"), account);
        return account.Chars[1];
    }

    FakeTransport net;
    std::vector<std::string> console;
    std::vector<std::string> rows;
};

TEST_F(WorldEntry, UseCharSendsTheEntryInItsOrder) {
    Spit("data/motd.ini", "[MOTD]\r\nMsg=Mind the rats\r\n");
    // Bob enters first, so that Ann's entry has another player to name in its last text line.
    Enter(2, "Hero", "Bob");
    CurrentChar(2).X = 3;
    Enter(1, "Mage", "Ann");
    const std::vector<std::string> sent = net.Take(1);
    // The whole sequence is fixed here, and the indexes checked below count from 0 in this list:
    // 15 is CHECKFORMAP, 18 and 19 are the last two PLAYERMSG lines.
    EXPECT_THAT(NamesOf(sent),
                ElementsAre("GLOBALMSG", "LOGINOK", "CLASSESDATA", "UPDATEITEM", "UPDATENPC",
                            "UPDATESHOP", "UPDATESPELL", "PLAYERINV", "PLAYERWORNEQ", "PLAYERHP",
                            "PLAYERMP", "PLAYERSP", "PLAYERSTATS", "WEATHER", "TIME", "CHECKFORMAP",
                            "PLAYERMSG", "PLAYERMSG", "PLAYERMSG", "PLAYERMSG", "INGAME"));
    EXPECT_EQ(sent[0], Global("Ann has joined Velmar Engine!", 8));
    EXPECT_EQ(sent[1], Msg("LOGINOK", {"1"}));
    EXPECT_EQ(sent[15], Msg("CHECKFORMAP", {"1", "0"}));
    EXPECT_EQ(sent[18], Msg("PLAYERMSG", {"MOTD: Mind the rats", "11"}));
    EXPECT_EQ(sent[19], Msg("PLAYERMSG", {"There are 1 other players online: Bob.", "13"}));
    EXPECT_THAT(net.Take(2), Contains(Global("Ann has joined Velmar Engine!", 8)));
    EXPECT_TRUE(IsSlotInGame(1));
    // A flag rather than a count: two players are on map 1 and it still reads 1.
    EXPECT_EQ(MapOccupied[1], 1);
    // CHECKFORMAP has gone out and this test sends no reply, so the map is still awaited.
    EXPECT_EQ(Accounts[1].AwaitingMap, 1);
    // One row is written for each entry, in order of entry, so slot 2 comes first.
    EXPECT_THAT(rows, ElementsAre("2 10.0.0.2 Hero Bob", "1 10.0.0.1 Mage Ann"));
    EXPECT_EQ(console.back(), "Mage/Ann has began playing Velmar Engine.");
}

TEST_F(WorldEntry, ASavedPlaceOffTheWorldStartsAgainAtTheStartPlace) {
    struct Place {
        Integer map;
        Byte x, y;
    };
    for (const Place place :
         {Place{0, 3, 3}, Place{1001, 3, 3}, Place{4, 16, 3}, Place{4, 3, 12}}) {
        LogIn(1, "Hero", "Bob");
        CurrentChar(1).Map = place.map;
        CurrentChar(1).X = place.x;
        CurrentChar(1).Y = place.y;
        DispatchRequest(1, Request("usechar", {"1"}));
        EXPECT_THAT(net.Take(1), Contains(Msg("CHECKFORMAP", {"1", "0"})))
            << place.map << " " << int{place.x} << " " << int{place.y};
        EXPECT_EQ(GetCharX(1), StartX);
        EXPECT_EQ(GetCharY(1), StartY);
        DropSlot(1);
        ASSERT_TRUE(DeleteAccountFile("Hero"));
        FinishBackgroundWork();
    }
}

TEST_F(WorldEntry, WornSlotsAreValidatedBeforeTheyAreSent) {
    LogIn(1, "Hero", "Bob");
    CurrentChar(1).Inv[2] = InventorySlot{4, 0, 10};
    CurrentChar(1).WeaponSlot = 2;
    CurrentChar(1).ArmorSlot = 2;  // a sword is no armour
    // Inventory slot 3 is empty, so the shield reference has nothing behind it.
    CurrentChar(1).ShieldSlot = 3;
    DispatchRequest(1, Request("usechar", {"1"}));
    // The 2 is the inventory slot holding the sword, not item number 4. The armour and shield
    // references come out as 0.
    EXPECT_THAT(net.Take(1), Contains(Msg("PLAYERWORNEQ", {"0", "2", "0", "0"})));
}

TEST_F(WorldEntry, AMissingNameJoinsTheListOnceAndABlankMessageOfTheDayIsLeftOut) {
    Spit("data/motd.ini", "[MOTD]\r\nMsg=   \r\n");
    LogIn(1, "Hero", "Bob");
    // CreateCharacter listed the name, so the list is emptied to make it missing when the entry
    // checks it.
    Spit("accounts/charlist.txt", "");
    DispatchRequest(1, Request("usechar", {"1"}));
    EXPECT_THAT(CharList(), ElementsAre("Bob"));
    for (const std::string& message : net.Take(1)) {
        EXPECT_EQ(message.find("MOTD"), std::string::npos);
    }
    DropSlot(1);
    Enter(1, "Hero2", "Ann");
    DropSlot(1);
    // Hero is loaded from the file rather than created, and enters while Bob is already listed:
    // the name must not be added twice.
    LoadAccountFile(1, "Hero");
    net.Connect(1);
    DispatchRequest(1, Request("usechar", {"1"}));
    EXPECT_THAT(CharList(), ElementsAre("Bob", "Ann"));
}

TEST_F(WorldEntry, AdministratorsAboveModeratorsComeAndGoInBrightWhite) {
    const struct {
        int access, color;
    } cases[] = {{AccessModerator, ColorGray}, {AccessGameMaster, ColorBrightWhite}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.access);
        SetUp();
        Enter(1, "Watcher", "Eve");
        Enter(2, "Hero", "Bob", c.access);
        EXPECT_THAT(net.Take(1), Contains(Global("Bob has joined Velmar Engine!", c.color)));
        DropSlot(2);
        FinishBackgroundWork();
        EXPECT_THAT(net.Take(1),
                    ElementsAre(Global("Bob has left Velmar Engine!", c.color),
                                Msg("PLAYERDATA", {"2", "", "0", "0", "0", "0", "0", "0", "0"})));
        TearDown();
    }
}

TEST_F(WorldEntry, LeavingSavesAtTheBootPlaceOfTheMapLeft) {
    Maps[1].BootMap = 5;
    Maps[1].BootX = 3;
    Maps[1].BootY = 4;
    Enter(1, "Hero", "Bob");
    // Changed only in memory after the entry, so finding it in the file shows that leaving wrote
    // the live record.
    CurrentChar(1).Inv[1] = InventorySlot{4, 0, 7};
    DropSlot(1);
    const CharacterRecord saved = Saved("Hero");
    EXPECT_EQ(saved.Map, 5);
    EXPECT_EQ(saved.X, 3);
    EXPECT_EQ(saved.Y, 4);
    EXPECT_EQ(saved.Inv[1], (InventorySlot{4, 0, 7}));
    EXPECT_THAT(console, Contains("Bob has disconnected from Velmar Engine."));
    EXPECT_TRUE(Accounts[1].Login.IsBlank());
}

TEST_F(WorldEntry, LeavingAMapWithoutABootPlaceSavesWhereTheCharacterStood) {
    // A column of 16 makes the whole boot place invalid, so map 5 is not used either.
    const struct { int bootMap, bootX; } cases[] = {{0, 3}, {5, 16}};  // none, and one off the grid
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bootX);
        SetUp();
        Maps[1].BootMap = static_cast<Integer>(c.bootMap);
        Maps[1].BootX = static_cast<Byte>(c.bootX);
        Enter(1, "Hero", "Bob");
        // Position and direction are changed after the entry, so the file can only match if the
        // place at leaving was saved.
        CurrentChar(1).X = 11;
        CurrentChar(1).Dir = DirLeft;
        DropSlot(1);
        EXPECT_EQ(Saved("Hero").Map, 1);
        EXPECT_EQ(Saved("Hero").X, 11);
        EXPECT_EQ(Saved("Hero").Dir, DirLeft);
        TearDown();
    }
}

TEST_F(WorldEntry, APeerThatHasGoneIsStillSavedAndItsMapFreedWhenItWasTheLast) {
    Enter(1, "Hero", "Bob");
    Enter(2, "Mage", "Ann");
    CurrentChar(1).X = 2;
    CurrentChar(2).X = 9;
    net.connected.erase(1);  // the client closed the connection
    DropSlot(1);
    EXPECT_EQ(Saved("Hero").X, 2);
    // Ann is still on the map, so it stays occupied. Only her own departure below sets it to 0.
    EXPECT_EQ(MapOccupied[1], 1);
    DropSlot(2);
    EXPECT_EQ(Saved("Mage").X, 9);
    EXPECT_EQ(MapOccupied[1], 0);
}

TEST_F(WorldEntry, LeavingEndsThePartyAndTellsThePartner) {
    Enter(1, "Hero", "Bob");
    Enter(2, "Mage", "Ann");
    Enter(3, "Rogue", "Cid");
    Accounts[1].Partnered = 1;
    Accounts[1].PartnerSlot = 2;
    Accounts[2].Partnered = 1;
    Accounts[2].PartnerSlot = 1;
    Accounts[2].InviteSent = 1;
    net.Take(2);
    DropSlot(1);
    FinishBackgroundWork();
    EXPECT_THAT(
        net.Take(2),
        ElementsAre(Msg("PLAYERMSG", {"Bob has left Velmar Engine, disbanning party.", "13"}),
                    Global("Bob has left Velmar Engine!", 8),
                    Msg("PLAYERDATA", {"1", "", "0", "0", "0", "0", "0", "0", "0"})));
    // The partner is free: also the invitation that began the party is gone with it.
    EXPECT_EQ(Accounts[2].Partnered, 0);
    EXPECT_EQ(Accounts[2].PartnerSlot, 0);
    EXPECT_EQ(Accounts[2].InviteSent, 0);
}

TEST_F(WorldEntry, ASlotDroppedTwiceLeavesOnce) {
    Enter(1, "Hero", "Bob");
    Enter(2, "Mage", "Ann");
    net.Take(2);
    DropSlot(1);
    DropSlot(1);
    FinishBackgroundWork();
    EXPECT_THAT(NamesOf(net.Take(2)), ElementsAre("GLOBALMSG", "PLAYERDATA"));
}

// Nobody is told of a departure before its save is stored, however slow the disk: a crash in
// between never loses a save that was announced. The loop goes on meanwhile.
TEST_F(WorldEntry, TheDepartureIsToldOnceTheLeaveSaveIsStored) {
    Enter(1, "Hero", "Bob");
    Enter(2, "Mage", "Ann");
    FinishBackgroundWork();
    net.Take(2);
    console.clear();
    CurrentChar(1).Exp = 55;
    {
        HeldWriter writer(folder.Path());
        DropSlot(1);
        EXPECT_TRUE(Accounts[1].Login.IsBlank());
        EXPECT_THAT(net.Take(2), IsEmpty());
        EXPECT_THAT(console, Not(Contains("Bob has disconnected from Velmar Engine.")));
        // Another login reads the save on its way, not the file as it was.
        LoadAccountFile(3, "Hero");
        EXPECT_EQ(Accounts[3].Chars[1].Exp, 55);
        ResetSlot(3);
    }
    EXPECT_THAT(net.Take(2),
                ElementsAre(Global("Bob has left Velmar Engine!", 8),
                            Msg("PLAYERDATA", {"1", "", "0", "0", "0", "0", "0", "0", "0"})));
    EXPECT_THAT(console, Contains("Bob has disconnected from Velmar Engine."));
    EXPECT_EQ(Saved("Hero").Exp, 55);
}

// A player who comes straight back while his leave save is on its way is seen to leave first: his
// login waits, as behind a password check, until the save is stored and the departure told, and
// then reads what the save stored.
TEST_F(WorldEntry, APlayerWhoComesStraightBackIsSeenToLeaveFirst) {
    Enter(1, "Hero", "Bob");
    Enter(2, "Mage", "Ann");
    FinishBackgroundWork();
    net.Take(2);
    CurrentChar(1).Exp = 55;
    {
        HeldWriter writer(folder.Path());
        DropSlot(1);
        net.Connect(3, "10.0.0.3");
        DispatchRequest(3, Request("login", {"Hero", "secret", "0", "0", "1"}));
        DispatchRequest(3, Request("usechar", {"1"}));
        EXPECT_TRUE(SlotAwaitsAccount(3));
        EXPECT_THAT(net.Take(3), IsEmpty());
        EXPECT_THAT(net.Take(2), IsEmpty());
    }
    EXPECT_TRUE(IsSlotInGame(3));
    EXPECT_EQ(CurrentChar(3).Exp, 55);
    const std::vector<std::string> seen = net.Take(2);
    ASSERT_GE(seen.size(), 3u);
    EXPECT_EQ(seen[0], Global("Bob has left Velmar Engine!", 8));
    EXPECT_EQ(seen[1], Msg("PLAYERDATA", {"1", "", "0", "0", "0", "0", "0", "0", "0"}));
    EXPECT_EQ(seen[2], Global("Bob has joined Velmar Engine!", 8));
}

// The slot is emptied at once and may hold a new player before the old one's save is back: the
// departure then blanks the slot only for those who do not see its new occupant on their map.
TEST_F(WorldEntry, ADepartureToldAfterItsSlotWasTakenAgainLeavesTheNewOccupantAlone) {
    Enter(1, "Hero", "Bob");
    Enter(2, "Mage", "Ann");
    Enter(3, "Rogue", "Cid");
    CurrentChar(3).Map = 2;
    {
        HeldWriter writer(folder.Path());
        DropSlot(1);
        Enter(1, "Monk", "Dee");  // on map 1, with Ann
        ASSERT_TRUE(IsSlotInGame(1));
        net.Take(1);
        net.Take(2);
        net.Take(3);
    }
    const std::string blank = Msg("PLAYERDATA", {"1", "", "0", "0", "0", "0", "0", "0", "0"});
    const std::string left = Global("Bob has left Velmar Engine!", 8);
    EXPECT_THAT(net.Take(2), ElementsAre(left));
    EXPECT_THAT(net.Take(3), ElementsAre(left, blank));
    EXPECT_THAT(net.Take(1), ElementsAre(left));
    EXPECT_EQ(GetCharName(1), "Dee");
}

// A save that failed is told all the same: the player has gone either way, and the console names
// the account that could not be stored.
TEST_F(WorldEntry, ADepartureWhoseSaveFailedIsToldAllTheSame) {
    Enter(1, "Hero", "Bob");
    Enter(2, "Mage", "Ann");
    FinishBackgroundWork();
    net.Take(2);
    std::filesystem::create_directory(folder / "accounts/Hero.ini.tmp");
    LogFileStores();
    DropSlot(1);
    FinishBackgroundWork();
    SetFileStoreReport({});
    EXPECT_THAT(NamesOf(net.Take(2)), ElementsAre("GLOBALMSG", "PLAYERDATA"));
    EXPECT_THAT(console, Contains(StartsWith("The account Hero could not be saved: ")));
    EXPECT_THAT(console, Contains("Bob has disconnected from Velmar Engine."));
}

TEST_F(WorldEntry, AConnectionThatNeverEnteredIsEmptiedWithoutNoticeOrSave) {
    Enter(2, "Mage", "Ann");
    LogIn(1, "Hero", "Bob");
    FinishBackgroundWork();  // the account's own file is stored before it is taken away
    std::filesystem::remove(folder / "accounts/Hero.ini");
    net.Take(2);
    DropSlot(1);
    EXPECT_THAT(net.Take(2), IsEmpty());
    FinishBackgroundWork();
    EXPECT_FALSE(std::filesystem::exists(folder / "accounts/Hero.ini"));
    EXPECT_TRUE(Accounts[1].Login.IsBlank());
}

TEST_F(WorldEntry, CountsOnlyPlayersInTheWorldOnTheMap) {
    Enter(1, "Hero", "Bob");
    Enter(2, "Mage", "Ann");
    // Cid is logged in but has not sent "usechar", so he is not in the world and does not count.
    LogIn(3, "Rogue", "Cid");
    CurrentChar(2).Map = 4;
    EXPECT_EQ(CountPlayersOnMap(1), 1);
    EXPECT_EQ(CountPlayersOnMap(4), 1);
    EXPECT_EQ(CountPlayersOnMap(7), 0);
}

}  // namespace
