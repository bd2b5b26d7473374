// The main road of a new player against the real server: an account and a character made over
// the wire, the entry in its order, the items of the first map picked up, dropped, drunk and worn,
// a walk into the next map, and the account file after the client has gone; a second player
// watches the arrival and the departure.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/ini_file.h"
#include "e2e/account_world.h"

namespace {

// A gap between requests that keeps a quick client well inside flood control.
constexpr int RequestGapMs = 60;

// The values are the item numbers, so they must match the ITEM1 to ITEM4 sections written in
// SetUp. The tiles of map 1 refer to the items by them.
enum SeedItem { Gold = 1, Sword = 2, Draught = 3, Potion = 4 };
constexpr int TileItemType = 3;

// Wes is seeded on map 1, where a new character also starts, so he can witness what Tess does
// there. Tess is not seeded: the test makes her account and character over the wire.
class MainRoad : public ::testing::Test {
  protected:
    void SetUp() override {
        HoldmarProcess& server = world_.Process();
        // The Data1 values return in the checks: the sword's 20 as its durability, the draught's 6
        // as health lost and the potion's 4 as health gained.
        server.WriteFile("data/items.ini",
                         "[ITEM1]\r\nName=Gold\r\nType=12\r\n"
                         "[ITEM2]\r\nName=Sword\r\nType=1\r\nData1=20\r\nData2=3\r\n"
                         "[ITEM3]\r\nName=Bitter Draught\r\nType=8\r\nData1=6\r\n"
                         "[ITEM4]\r\nName=Potion\r\nType=5\r\nData1=4\r\n");
        // One NPC, one shop and one spell give exactly one update message each in the entry
        // sequence. Adding to these files, or to the items, changes the list of names the test
        // expects.
        server.WriteFile("data/npcs.ini", "[NPC1]\r\nName=Rat\r\nSprite=4\r\n");
        server.WriteFile("data/shops.ini", "[SHOP1]\r\nName=Smithy\r\n");
        server.WriteFile("data/spells.ini", "[SPELL1]\r\nName=Fire\r\n");
        server.WriteFile("data/motd.ini", "[MOTD]\r\nMsg=Roads are safe today\r\n");
        // Map 1 offers gold, a sword and two potions along row 6 and leads right into map 2.
        world_.AddMap({1,
                       2,
                       0,
                       0,
                       0,
                       2,
                       {{9, 6, TileItemType, Gold, 50},
                        {10, 6, TileItemType, Sword},
                        {11, 6, TileItemType, Draught},
                        {12, 6, TileItemType, Potion}}});
        // Map 2 has version 5 and leads left, back to map 1. Both numbers of the later
        // CHECKFORMAP, 2 and 5, come from here.
        world_.AddMap({2, 5, 0, 0, 1, 0, {}});
        world_.AddAccount("Watcher", "pw1", {{"Wes", 0, 1, 3, 3}});
        world_.Start();
    }
    void TearDown() override { world_.Stop(); }

    void Send(GameClient& client, const std::string& name, const Pieces& fields = {}) {
        Pause(RequestGapMs);
        client.Send(name, fields);
    }

    SeededServer world_;
};

TEST_F(MainRoad, ANewPlayerEntersCarriesAndWearsWalksOnAndIsSavedOnLeaving) {
    // Wes must be in the world before Tess enters, or he would miss her arrival and she would not
    // find him in the count of players online.
    GameClient wes = LoggedIn("Watcher", "pw1");
    wes.Send("usechar", {"1"});
    wes.Until("INGAME");
    wes.Send("needmap", {"no"});
    wes.Until("MAPDONE");

    // A new account and character, each answered with an alert that ends the connection.
    GameClient maker;
    ASSERT_TRUE(maker.Connect());
    maker.Send("newaccount", {"Traveller", "road123"});
    EXPECT_EQ(maker.Next(), (Pieces{"ALERTMSG", "Your account has been created!"}));
    EXPECT_TRUE(maker.ClosesAfterwards());
    GameClient creator = LoggedIn("Traveller", "road123");
    creator.Send("addchar", {"Tess", "1", "0", "1"});
    EXPECT_EQ(creator.Next(), (Pieces{"ALERTMSG", "Character has been created!"}));
    EXPECT_TRUE(creator.ClosesAfterwards());

    GameClient tess = LoggedIn("Traveller", "road123");
    tess.Send("usechar", {"1"});
    const std::vector<Pieces> entry = tess.Until("INGAME");
    // This is an assertion because the checks below pick messages by position; with a message
    // missing or added they would read the wrong one or run past the end.
    ASSERT_EQ(
        NamesOf(entry),
        (std::vector<std::string>{
            "GLOBALMSG",   "LOGINOK",   "CLASSESDATA", "UPDATEITEM",  "UPDATEITEM", "UPDATEITEM",
            "UPDATEITEM",  "UPDATENPC", "UPDATESHOP",  "UPDATESPELL", "PLAYERINV",  "PLAYERWORNEQ",
            "PLAYERHP",    "PLAYERMP",  "PLAYERSP",    "PLAYERSTATS", "WEATHER",    "TIME",
            "CHECKFORMAP", "PLAYERMSG", "PLAYERMSG",   "PLAYERMSG",   "PLAYERMSG",  "INGAME"}));
    EXPECT_EQ(entry[0], (Pieces{"GLOBALMSG", "Tess has joined Velmar Engine!", "8"}));
    // The server chooses the slot, so it is taken from LOGINOK. Index 0 of a message is its name,
    // which makes 1 the first field.
    const std::string slot = entry[1][1];
    EXPECT_EQ(entry[3], (Pieces{"UPDATEITEM", "1", "Gold", "0", "12"}));
    EXPECT_EQ(entry[12], (Pieces{"PLAYERHP", "26", "26"}));
    EXPECT_EQ(entry[18], (Pieces{"CHECKFORMAP", "1", "2"}));
    EXPECT_EQ(entry[21], (Pieces{"PLAYERMSG", "MOTD: Roads are safe today", "11"}));
    // The count leaves out Tess herself: with two players in the world it says 1.
    EXPECT_EQ(entry[22], (Pieces{"PLAYERMSG", "There are 1 other players online: Wes.", "13"}));

    Send(tess, "needmap", {"yes"});
    const std::vector<Pieces> transfer = tess.Until("MAPDONE");
    ASSERT_EQ(NamesOf(transfer), (std::vector<std::string>{"MAPDATA", "MAPITEMDATA", "MAPNPCDATA",
                                                           "PLAYERDATA", "PLAYERDATA", "MAPDONE"}));
    const Pieces& ground = transfer[1];
    // The name and 100 fields: five for each of 20 ground slots, namely item, amount, durability,
    // x and y. Gold on tile 9, 6 reads 1, 50, 0, 9, 6. The comparison below skips the name and
    // covers the first four slots.
    ASSERT_EQ(ground.size(), 101u);
    EXPECT_EQ(Pieces(ground.begin() + 1, ground.begin() + 21),
              (Pieces{"1", "50", "0", "9",  "6", "2", "0", "20", "10", "6",
                      "3", "0",  "0", "11", "6", "4", "0", "0",  "12", "6"}));
    const Pieces arrival{"PLAYERDATA", slot, "Tess", "1", "1", "8", "6", "0", "0", "0"};
    EXPECT_EQ(transfer[4], arrival);
    // Wes gets two messages about the arrival: first Tess with map 0, then the same record with
    // map 1 that she receives herself.
    EXPECT_EQ(wes.SkipTo("PLAYERDATA"),
              (Pieces{"PLAYERDATA", slot, "Tess", "1", "0", "8", "6", "0", "0", "0"}));
    EXPECT_EQ(wes.Next(), arrival);

    // Each step east lands on the next item; Wes sees every step.
    auto stepEast = [&](const std::string& x) {
        // The request carries no position; x comes from the server, so a refused step would show
        // here. SkipTo passes over the item messages Wes has gathered since the last step. Tess
        // gets no PLAYERMOVE of her own, which is why her next read can be the pickup.
        Send(tess, "playermove", {"3", "1"});
        EXPECT_EQ(wes.SkipTo("PLAYERMOVE"), (Pieces{"PLAYERMOVE", slot, x, "6", "3", "1"}));
    };
    stepEast("9");
    Send(tess, "mapgetitem");
    // Inventory slot 1 now holds 50 of item 1, and the ground slot is cleared by a SPAWNITEM with
    // item 0.
    EXPECT_EQ(tess.Next(), (Pieces{"PLAYERINVUPDATE", "1", "1", "50", "0"}));
    EXPECT_EQ(tess.Next(), (Pieces{"SPAWNITEM", "1", "0", "0", "0", "9", "6"}));
    EXPECT_EQ(tess.Next(), (Pieces{"PLAYERMSG", "You picked up 50 Gold.", "14"}));
    // Dropping 20 of 50 leaves 30, the amount the account file must show at the end. The dropped
    // gold takes ground slot 1 again, which the pickup had freed.
    Send(tess, "MAPDROPITEM", {"1", "20"});
    EXPECT_EQ(tess.Next(), (Pieces{"MAPMSG", "Tess drops 20 Gold.", "14"}));
    EXPECT_EQ(tess.Next(), (Pieces{"PLAYERINVUPDATE", "1", "1", "30", "0"}));
    EXPECT_EQ(tess.Next(), (Pieces{"SPAWNITEM", "1", "1", "20", "0", "9", "6"}));
    EXPECT_EQ(wes.SkipTo("MAPMSG"), (Pieces{"MAPMSG", "Tess drops 20 Gold.", "14"}));
    EXPECT_EQ(wes.Next(), (Pieces{"SPAWNITEM", "1", "1", "20", "0", "9", "6"}));

    stepEast("10");
    Send(tess, "mapgetitem");
    EXPECT_EQ(tess.Next(), (Pieces{"PLAYERINVUPDATE", "2", "2", "0", "20"}));
    // The pickup's remaining messages are read away here, so that the next read is the answer to
    // USEITEM.
    tess.Until("PLAYERMSG");
    Send(tess, "USEITEM", {"2"});
    EXPECT_EQ(tess.Next(), (Pieces{"PLAYERWORNEQ", "0", "2", "0", "0"}));
    // Using the worn sword again takes it off, so the file must later show WeaponSlot 0 with the
    // sword still in inventory slot 2.
    Send(tess, "USEITEM", {"2"});
    EXPECT_EQ(tess.Next(), (Pieces{"PLAYERWORNEQ", "0", "0", "0", "0"}));

    // Both drinks pass through inventory slot 3, because drinking the first empties it again.
    // Health goes from 26 to 20 with the draught, then to 24 with the potion.
    for (const std::string x : {"11", "12"}) {
        stepEast(x);
        Send(tess, "mapgetitem");
        EXPECT_EQ(tess.Next(), (Pieces{"PLAYERINVUPDATE", "3", x == "11" ? "3" : "4", "0", "0"}));
        tess.Until("PLAYERMSG");
        Send(tess, "USEITEM", {"3"});
        EXPECT_EQ(tess.Next(), (Pieces{"PLAYERINVUPDATE", "3", "0", "0", "0"}));
        EXPECT_EQ(tess.Next(), (Pieces{"PLAYERHP", "26", x == "11" ? "20" : "24"}));
    }

    // Across the east edge into map 2, and one step on.
    stepEast("13");
    stepEast("14");
    stepEast("15");
    // This step leaves the map, so stepEast does not fit: Wes gets no PLAYERMOVE but a PLAYERDATA
    // with map 0 and Tess's last place, x 15.
    Send(tess, "playermove", {"3", "1"});
    EXPECT_EQ(tess.Next(), (Pieces{"CHECKFORMAP", "2", "5"}));
    EXPECT_EQ(wes.Next(), (Pieces{"PLAYERDATA", slot, "Tess", "1", "0", "15", "6", "3", "0", "0"}));
    Send(tess, "needmap", {"yes"});
    // One PLAYERDATA this time, Tess's own, where map 1 sent two: nobody else stands on map 2.
    EXPECT_EQ(NamesOf(tess.Until("MAPDONE")),
              (std::vector<std::string>{"MAPDATA", "MAPITEMDATA", "MAPNPCDATA", "PLAYERDATA",
                                        "MAPDONE"}));
    // This step brings her to x 1, the value expected in the file. The pause after it gives the
    // server time to read the move before the connection goes.
    Send(tess, "playermove", {"3", "1"});
    Pause(RequestGapMs);

    // The client goes; Wes reads the departure, and the account is saved where Tess stood.
    tess = GameClient();
    EXPECT_EQ(wes.Next(), (Pieces{"GLOBALMSG", "Tess has left Velmar Engine!", "8"}));
    // An empty name and zeros clear the slot for those who still see it.
    EXPECT_EQ(wes.Next(), (Pieces{"PLAYERDATA", slot, "", "0", "0", "0", "0", "0", "0", "0"}));
    // The save may land after the departure is announced, so the file is polled until it shows the
    // new map. The search text has the space the server writes after the equals sign; the parsed
    // values below come without it.
    const IniDocument saved = IniDocument::Parse(
        world_.Process().ReadFileOnceItHolds("accounts/Traveller.ini", "Map= 2"));
    // The values sum up the walk: 30 gold after the drop, a sword at durability 20, slot 3 emptied
    // by the drinks and health 24.
    const struct {
        const char* key;
        const char* value;
    } expected[] = {
        {"Name", "Tess"},     {"Map", "2"},          {"X", "1"},
        {"Y", "6"},           {"Dir", "3"},          {"HP", "24"},
        {"WeaponSlot", "0"},  {"InvItemNum1", "1"},  {"InvItemVal1", "30"},
        {"InvItemNum2", "2"}, {"InvItemDur2", "20"}, {"InvItemNum3", "0"},
    };
    for (const auto& e : expected) {
        EXPECT_EQ(saved.Get("CHAR1", e.key), e.value) << e.key;
    }
    EXPECT_TRUE(wes.StaysQuiet());
}

}  // namespace
