// Administrators' commands driven through the dispatcher as a client sends them: warps, sprite,
// free maps, kicks, the ban list round trip, access levels, the message of the day and location.
#include "server/logic/admin_commands.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "common/program_folder.h"
#include "common/wire.h"
#include "server/connections/server_messages.h"
#include "server/logic/dispatcher.h"
#include "server/support/slot_world.h"
#include "server/world/ban_list.h"
#include "server/world/catalogue_files.h"
#include "server/world/slot_accessors.h"
#include "server/world/table_resets.h"
#include "server/world/world.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using Fields = std::vector<std::string>;

// Drives administrators' requests through DispatchRequest in a world of four players and compares
// what transport_ collected for each slot with messages rebuilt here field by field. The results
// are also read back from the character accessors, the global tables, the list of closed
// connections and the files in the program folder. Take empties a slot as it reads it, so a test
// first discards leftovers with Quiet, then sends, then takes. Log checks need FileLoggingOn,
// which the fixture switches on before the players enter and off again when it is destroyed.
std::string Chat(const std::string& name, const std::string& text, int color) {
    return MessageWriter(name).Text(text).Number(color).Finish();
}
// The private form of a chat line, expected in the one slot it is addressed to; Global gives the
// form that several slots receive.
std::string Text(const std::string& text, int color) {
    return Chat("PLAYERMSG", text, color);
}
std::string Global(const std::string& text, int color) {
    return Chat("GLOBALMSG", text, color);
}
// Carries no color field, unlike the chat lines. A kicked or banned player gets it as the last
// message before the connection closes.
std::string Alert(const std::string& text) {
    return MessageWriter("ALERTMSG").Text(text).Finish();
}

// The last character ends the message and belongs to no field, so it is cut off before splitting;
// the first piece is then the message name. Callers make sure first that there is a message to
// look at.
std::string NameOf(const std::string& message) {
    return SplitMessage(message.substr(0, message.size() - 1)).front();
}

// GoogleTest builds a new fixture object for each test, so a warp, a boot or a changed access
// level in one test does not carry over into the next one's players.
class AdminCommands : public SlotWorldTest {
  protected:
    AdminCommands() {
        // The map table is global and outlives the fixture. The names that the free maps test
        // gives out are cleared here, before anyone is placed on a map.
        ResetMapTable();
        ResetShopTable();
        std::filesystem::create_directories(PathInProgramFolder("logs"));
        // On from the start, so a test that expects an exact list of log lines also shows that
        // entering the world adds none.
        FileLoggingOn = true;
        // Ann (slot 1) is the administrator; Bob and Cid share her map, Dee stands elsewhere.
        Enter(1, "Ann", AccessGameMaster, 1, 3, 4);
        Enter(2, "Bob", AccessPlayer, 1, 10, 5);
        Enter(3, "Cid", AccessPlayer, 1, 0, 0);
        // Dee differs from Ann in map, x and y (7, 15, 11 against 1, 3, 4), so a warp that forgot
        // one of the three would show up.
        Enter(4, "Dee", AccessHeadAdmin, 7, 15, 11);
    }
    // The switch is global too. The destructor runs even when an ASSERT ends a test early, so
    // logging does not stay on for other suites.
    ~AdminCommands() override { FileLoggingOn = false; }

    // Puts a player in the world, or back into it after a boot, with the given access level and
    // cell. The login is the name plus "Acct", which BootText relies on.
    void Enter(int slot, const std::string& name, int access, int map, int x, int y) {
        PutInWorld(slot, name + "Acct", name, map, access);
        SetCharX(slot, x);
        SetCharY(slot, y);
    }

    // Ends the name and each field with a zero character: name "WARPTO" and field "5" give WARPTO,
    // zero, 5, zero. Even without fields the name keeps its separator, so tests that need a
    // request without one call DispatchRequest themselves.
    void Send(int slot, const std::string& name, const Fields& fields = {}) {
        std::string request = name + '\0';
        for (const std::string& field : fields) {
            request += field + '\0';
        }
        DispatchRequest(slot, request);
    }

    // Forgets what every slot has been sent so far.
    void Quiet() {
        for (int slot = 1; slot <= 4; ++slot) {
            transport_.Take(slot);
        }
    }

    // The admin log's lines without their time of day.
    std::vector<std::string> AdminLogLines() {
        // A log that does not exist gives an empty list, just like an empty one. Binary mode
        // leaves the carriage return at the line's end on all platforms, and the loop strips it.
        std::ifstream in(PathInProgramFolder("logs/admin.log"), std::ios::binary);
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);) {
            if (!line.empty() && line.back() == '\r') {
                line.pop_back();
            }
            // Cuts at the first ": " only, because the text may hold another, as in "Ann changed
            // MOTD to: hi". A line without one is kept whole.
            const std::size_t cut = line.find(": ");
            lines.push_back(cut == std::string::npos ? line : line.substr(cut + 2));
        }
        return lines;
    }

    // The notice names the login and the character, so for Ann it starts with "AnnAcct/Ann".
    std::string BootText(const std::string& name, const std::string& reason) {
        return Global(name + "Acct/" + name + " has been booted for (" + reason + ")",
                      ColorBrightWhite);
    }
};

TEST_F(AdminCommands, WarpMeToPutsTheSenderOnTheTargetsCell) {
    Quiet();
    // The name is matched without its leading blank, without regard to case and by its beginning:
    // " dE" finds Dee.
    Send(1, "WARPMETO", {" dE"});
    EXPECT_EQ((std::vector<int>{GetCharMap(1), GetCharX(1), GetCharY(1)}),
              (std::vector<int>{7, 15, 11}));
    // The order matters here: the map check comes first and the confirmation last. What lies
    // between them is left open.
    const std::vector<std::string> toAnn = transport_.Take(1);
    ASSERT_FALSE(toAnn.empty());
    EXPECT_EQ(NameOf(toAnn.front()), "CHECKFORMAP");
    EXPECT_EQ(toAnn.back(), Text("You have been warped to Dee.", ColorLightBlue));
    // Dee stands on the map where Ann arrives, yet this notice is the only message she may have
    // received by now.
    EXPECT_THAT(transport_.Take(4), ElementsAre(Text("Ann has warped to you.", ColorLightBlue)));
    EXPECT_THAT(AdminLogLines(), ElementsAre("Ann has warped to Dee, map #7."));
}

// The rank rule does not apply to warps: a game master summons a head administrator.
TEST_F(AdminCommands, WarpToMeBringsTheTargetToTheSender) {
    Quiet();
    Send(1, "WARPTOME", {" Dee"});
    EXPECT_EQ((std::vector<int>{GetCharMap(4), GetCharX(4), GetCharY(4)}),
              (std::vector<int>{1, 3, 4}));
    const std::vector<std::string> toDee = transport_.Take(4);
    ASSERT_FALSE(toDee.empty());
    EXPECT_EQ(NameOf(toDee.front()), "CHECKFORMAP");
    EXPECT_EQ(toDee.back(), Text("You have been summoned by Ann.", ColorLightBlue));
    // Compares just the last message to Ann; earlier ones may precede it.
    EXPECT_EQ(transport_.Take(1).back(), Text("Dee has been summoned.", ColorLightBlue));
    EXPECT_THAT(AdminLogLines(), ElementsAre("Ann has warped Dee to self, map #1."));
}

// Each command that names a player, refused for itself, for a name nobody has and for a request
// without its name field. An empty name field matches the first player in slot order: Ann.
TEST_F(AdminCommands, NamedTargetRefusalsChangeNothing) {
    struct Case {
        std::string request;
        std::string self;
    };
    // Each command words its refusal of the sender differently, so the reply also shows which
    // handler answered.
    const std::vector<Case> cases{
        {"WARPMETO", "You cannot warp to yourself!"},
        {"WARPTOME", "You cannot warp yourself to yourself!"},
        {"KICKPLAYER", "You cannot kick yourself!"},
        {"BANPLAYER", "You cannot ban yourself!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.request);
        Quiet();
        for (const Fields& name : {Fields{" ann"}, Fields{""}}) {
            Send(1, c.request, name);
            EXPECT_THAT(transport_.Take(1), ElementsAre(Text(c.self, ColorBrightWhite)));
        }
        // An unknown name and a missing one are sent back to back and collected by a single Take,
        // hence two equal replies below.
        Send(1, c.request, {" Zed"});
        DispatchRequest(1, c.request);  // not even the separator after the name
        const std::string notOnline = Text("Player is not online.", ColorBrightWhite);
        EXPECT_THAT(transport_.Take(1), ElementsAre(notOnline, notOnline));
        // Bob shares Ann's map and would see an announcement if one of the refused commands had
        // gone ahead.
        EXPECT_THAT(transport_.Take(2), IsEmpty());
    }
    // Checked once after the loop: the sixteen refused requests, four for each command, must
    // together have left no closed connection, no moved sender, no ban file and no log line.
    EXPECT_THAT(transport_.closed, IsEmpty());
    EXPECT_EQ(GetCharMap(1), 1);
    EXPECT_FALSE(std::filesystem::exists(PathInProgramFolder("data/banlist.txt")));
    EXPECT_THAT(AdminLogLines(), IsEmpty());
}

// A request that ends before its name field looks up nobody, also for a head administrator in
// slot 2: the player in slot 1 is neither demoted, kicked, banned, warped nor invited.
TEST_F(AdminCommands, ARequestWithoutItsNameFieldFindsNobody) {
    // The sender has to be someone other than the player in slot 1. If a missing name were treated
    // as an empty one it would match Ann, and with Ann as sender that mistake would look like a
    // refusal to target oneself. Bob also outranks her, so the rank rule cannot hide it either.
    Enter(2, "Bob", AccessHeadAdmin, 1, 10, 5);
    const std::string notOnline = Text("Player is not online.", ColorBrightWhite);
    for (const char* request :
         {"playermsg", "KICKPLAYER", "BANPLAYER", "WARPMETO", "WARPTOME", "SETACCESS", "PARTY"}) {
        SCOPED_TRACE(request);
        Quiet();
        Send(2, request);
        DispatchRequest(2, request);  // not even the separator after the name
        EXPECT_THAT(transport_.Take(2), ElementsAre(notOnline, notOnline));
        EXPECT_THAT(transport_.Take(1), IsEmpty());
    }
    EXPECT_THAT(transport_.closed, IsEmpty());
    EXPECT_EQ(GetCharAccess(1), AccessGameMaster);
    EXPECT_EQ((std::vector<int>{GetCharMap(1), GetCharX(1), GetCharY(1)}),
              (std::vector<int>{1, 3, 4}));
    // An invitation would link the two accounts, so both sides must still hold 0.
    EXPECT_EQ(Accounts[1].PartnerSlot, 0);
    EXPECT_EQ(Accounts[2].PartnerSlot, 0);
    EXPECT_FALSE(std::filesystem::exists(PathInProgramFolder("data/banlist.txt")));
    EXPECT_THAT(AdminLogLines(), IsEmpty());
}

TEST_F(AdminCommands, WarpToTakesMaps1To1000AndBootsOutsideThem) {
    for (const char* map : {"0", "1001", "-3"}) {
        SCOPED_TRACE(map);
        // The boot of the round before took Ann out of the world, so she enters again before each
        // bad number.
        Enter(1, "Ann", AccessGameMaster, 1, 3, 4);
        Quiet();
        Send(1, "WARPTO", {map});
        // Contains leaves room for other messages that Bob may get when Ann goes.
        EXPECT_THAT(transport_.Take(2), Contains(BootText("Ann", "Invalid map")));
        // The list of closed connections grows over the rounds, so the newest entry is the one to
        // look at.
        EXPECT_EQ(transport_.closed.back(), 1);
    }
    Enter(1, "Ann", AccessGameMaster, 1, 3, 4);
    Quiet();
    Send(1, "WARPTO", {"1000"});
    // 1000 is the last number accepted. The warp changes the map alone; x and y stay at 3 and 4.
    EXPECT_EQ((std::vector<int>{GetCharMap(1), GetCharX(1), GetCharY(1)}),
              (std::vector<int>{1000, 3, 4}));
    const std::vector<std::string> toAnn = transport_.Take(1);
    ASSERT_FALSE(toAnn.empty());
    EXPECT_EQ(toAnn.front(), CheckForMapMessage(1000));
    EXPECT_EQ(toAnn.back(), Text("You have been warped to map #1000", ColorLightBlue));
    // A single line, although four requests were sent: the three that led to a boot are not logged
    // as warps.
    EXPECT_THAT(AdminLogLines(), ElementsAre("Ann warped to map #1000."));
}

// The new sprite goes to everyone on the map, the sender included; a number beyond the 16-bit
// range leaves the sprite as it was, and the state still goes out.
TEST_F(AdminCommands, SetSpriteShowsTheSenderToItsMap) {
    Quiet();
    Send(1, "SETSPRITE", {"42"});
    EXPECT_EQ(GetCharSprite(1), 42);
    const std::vector<std::string> toBob = transport_.Take(2);
    // Stops the test before toBob[0] could read from an empty list.
    ASSERT_EQ(toBob.size(), 1u);
    EXPECT_EQ(NameOf(toBob[0]), "PLAYERDATA");
    // Piece 0 is the message name, so the sprite is the third field after it.
    EXPECT_EQ(SplitMessage(toBob[0].substr(0, toBob[0].size() - 1))[3], "42");
    // Ann must get exactly the bytes Bob got, while Dee on map 7 gets nothing.
    EXPECT_THAT(transport_.Take(1), ElementsAre(toBob[0]));
    EXPECT_THAT(transport_.Take(4), IsEmpty());

    Send(1, "SETSPRITE", {"70000"});
    EXPECT_EQ(GetCharSprite(1), 42);
    // Identical to the first message, since the refused 70000 left 42 in place.
    EXPECT_THAT(transport_.Take(2), ElementsAre(toBob[0]));
    EXPECT_THAT(AdminLogLines(), IsEmpty());
}

// Runs are written as first-last even when they hold one map. With 1 to 4 and 6 named, map 5
// stands alone as "5-5" and the rest runs to the end as "7-1000".
TEST_F(AdminCommands, MapReportListsTheRunsOfNamelessMaps) {
    struct Case {
        std::vector<int> named;
        std::string reply;
    };
    // With all the maps named there is no run to list, and the reply still goes out with its
    // prefix and full stop.
    std::vector<int> all;
    for (int map = 1; map <= MapCount; ++map) {
        all.push_back(map);
    }
    const std::vector<Case> cases{
        {{1, 2, 3, 4, 6}, "Free Maps: 5-5, 7-1000."},
        {{1000}, "Free Maps: 1-999."},
        {{}, "Free Maps: 1-1000."},
        {{2, 999}, "Free Maps: 1-1, 3-998, 1000-1000."},
        {all, "Free Maps: ."},
    };
    for (const Case& c : cases) {
        // Takes back the names of the previous case, which would otherwise split this case's runs.
        ResetMapTable();
        for (int map : c.named) {
            Maps[map].Name = "Somewhere";
        }
        Quiet();
        Send(1, "mapreport");
        EXPECT_THAT(transport_.Take(1), ElementsAre(Text(c.reply, ColorYellow)));
    }
    // A name of blanks counts as no name. This builds on the last case, which left all maps named,
    // so map 5 is the only free one; that case has to stay last.
    Maps[5].Name = "   ";
    Send(1, "mapreport");
    EXPECT_THAT(transport_.Take(1), ElementsAre(Text("Free Maps: 5-5.", ColorYellow)));
}

TEST_F(AdminCommands, KickAnnouncesLogsAndDropsTheTarget) {
    // Levels are set directly on the character, which spares a second entry into the world.
    CurrentChar(1).Access = AccessModerator;
    CurrentChar(2).Access = AccessModerator;  // an equal level may be kicked
    Quiet();
    Send(1, "KICKPLAYER", {"bo"});
    const std::string announcement =
        Global("Bob has been kicked from Velmar Engine by Ann!", ColorBrightWhite);
    // Bob still reads the announcement about himself, so it has to go out before his alert and
    // before his connection is closed.
    EXPECT_THAT(transport_.Take(2),
                ElementsAre(announcement, Alert("You have been kicked by Ann!")));
    EXPECT_THAT(transport_.Take(3), Contains(announcement));
    EXPECT_THAT(transport_.closed, ElementsAre(2));
    EXPECT_THAT(AdminLogLines(), ElementsAre("Ann has kicked Bob."));
}

TEST_F(AdminCommands, NobodyKicksOrBansAHigherLevel) {
    // Two pairs are tried, each with the target just above the sender: a moderator against a game
    // master, then a game master against a head administrator.
    CurrentChar(1).Access = AccessModerator;
    CurrentChar(2).Access = AccessGameMaster;
    Send(1, "KICKPLAYER", {"Bob"});
    CurrentChar(1).Access = AccessGameMaster;
    Send(1, "BANPLAYER", {"Dee"});
    const std::string refusal = Text("That is a higher access admin then you!", ColorBrightWhite);
    EXPECT_THAT(transport_.Take(1), ElementsAre(refusal, refusal));
    EXPECT_THAT(transport_.closed, IsEmpty());
    EXPECT_FALSE(std::filesystem::exists(PathInProgramFolder("data/banlist.txt")));
    EXPECT_THAT(AdminLogLines(), IsEmpty());
}

TEST_F(AdminCommands, BanListRoundTrip) {
    // One entry is already in the file, so the ban must be appended to it rather than replace it.
    WriteBanList("10.1.1.,Server\r\n");
    // The ban is made from the address of the target's connection, so Bob needs a known one before
    // the command.
    transport_.Connect(2, "192.0.2.5");
    Quiet();
    Send(1, "BANPLAYER", {"Bob"});
    const std::string announcement =
        Global("Bob has been banned from Velmar Engine by Ann!", ColorBrightWhite);
    EXPECT_THAT(transport_.Take(2),
                ElementsAre(announcement, Alert("You have been banned by Ann!")));
    EXPECT_THAT(transport_.Take(3), Contains(announcement));
    EXPECT_THAT(transport_.closed, ElementsAre(2));
    EXPECT_THAT(AdminLogLines(), ElementsAre("Ann has banned Bob."));
    // The first three parts of the address are stored with their closing dot. Another last part is
    // therefore still banned, while a different third part is not.
    EXPECT_TRUE(IsAddressBanned("192.0.2.77"));
    EXPECT_FALSE(IsAddressBanned("192.0.3.5"));

    Quiet();
    Send(1, "BANLIST");
    // Entries are numbered from 1 in file order, and the second names the administrator who set
    // the ban.
    EXPECT_THAT(transport_.Take(1),
                ElementsAre(Text("1: Banned IP 10.1.1. by Server", ColorBrightWhite),
                            Text("2: Banned IP 192.0.2. by Ann", ColorBrightWhite)));

    for (int round = 0; round < 2; ++round) {  // a list already gone gives the same reply
        Send(4, "BANDESTROY");
        EXPECT_THAT(transport_.Take(4), ElementsAre(Text("Ban list destroyed.", ColorBrightWhite)));
        EXPECT_FALSE(std::filesystem::exists(PathInProgramFolder("data/banlist.txt")));
    }
    // With no ban file the command gives no reply at all, not even a heading.
    Send(1, "BANLIST");
    EXPECT_THAT(transport_.Take(1), IsEmpty());
    // The log still holds the ban alone: neither showing nor destroying the list adds a line.
    EXPECT_THAT(AdminLogLines(), ElementsAre("Ann has banned Bob."));
}

// Bob is found each time, so the red reply is about the level alone. He is told nothing and keeps
// his level.
TEST_F(AdminCommands, SetAccessRefusesLevelsOutside0To3) {
    for (const char* level : {"4", "7", "-1", "300"}) {
        SCOPED_TRACE(level);
        Send(4, "SETACCESS", {"Bob", level});
        EXPECT_THAT(transport_.Take(4), ElementsAre(Text("Invalid access level.", ColorRed)));
    }
    EXPECT_EQ(GetCharAccess(2), AccessPlayer);
    EXPECT_THAT(transport_.Take(2), IsEmpty());
    EXPECT_THAT(AdminLogLines(), IsEmpty());
}

// Whoever reaches the handler hands out no level above their own.
TEST_F(AdminCommands, SetAccessGivesNoLevelAboveTheSendersOwn) {
    // Calls the handler itself, so whatever the dispatcher demands of a sender plays no part. Ann
    // holds level 2 and offers 3, one too many.
    HandleSetAccess(1, std::string_view("Bob"), AccessContentEditor);
    EXPECT_THAT(transport_.Take(1), Contains(Text("Invalid access level.", ColorRed)));
    EXPECT_EQ(GetCharAccess(2), AccessPlayer);
    // The limit includes the sender's own level: 2 may hand out 2.
    HandleSetAccess(1, std::string_view("Bob"), AccessGameMaster);
    EXPECT_EQ(GetCharAccess(2), AccessGameMaster);
}

// Only a player's first level is announced, even a "promotion" to 0; the new level goes to the
// target's map. A request without its level demotes to 0.
TEST_F(AdminCommands, SetAccessAnnouncesOnlyAPlayersFirstLevel) {
    struct Case {
        std::string name;
        Fields fields;
        int before;
        int after;
        bool blessed;
    };
    const std::vector<Case> cases{
        {"Bob", {"bob", "0"}, AccessPlayer, AccessPlayer, true},
        {"Bob", {"bob", "2"}, AccessPlayer, AccessGameMaster, true},
        {"Bob", {"bob", "3"}, AccessModerator, AccessContentEditor, false},
        {"Bob", {"bob"}, AccessGameMaster, AccessPlayer, false},
        {"Dee", {"dee", "1"}, AccessHeadAdmin, AccessModerator, false},  // the sender itself
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fields.size() > 1 ? c.fields[1] : "none");
        // Each round expects exactly one log line, so the file of the round before is removed.
        // Removing a file that is not there is no error.
        std::filesystem::remove(PathInProgramFolder("logs/admin.log"));
        // Restores Dee to head administrator and must come before the target's level is set,
        // because in the last case she is the target herself.
        Enter(4, "Dee", AccessHeadAdmin, 7, 15, 11);
        const int target = c.name == "Dee" ? 4 : 2;
        CurrentChar(target).Access = static_cast<Byte>(c.before);
        Quiet();
        Send(4, "SETACCESS", c.fields);
        EXPECT_EQ(GetCharAccess(target), c.after);
        const std::string blessing =
            Global(c.name + " has been blessed with administrative access.", ColorLightBlue);
        // Cid is neither sender nor target, so a blessing in his slot shows that it went out to
        // others as well.
        const std::vector<std::string> toCid = transport_.Take(3);
        if (c.blessed) {
            EXPECT_THAT(toCid, Contains(blessing));
        } else {
            EXPECT_THAT(toCid, ::testing::Not(Contains(blessing)));
        }
        // The new state is the target's last message, after the blessing if there is one.
        const std::vector<std::string> toTarget = transport_.Take(target);
        ASSERT_FALSE(toTarget.empty());
        EXPECT_EQ(NameOf(toTarget.back()), "PLAYERDATA");
        EXPECT_THAT(AdminLogLines(), ElementsAre("Dee has modified " + c.name + "'s access."));
    }
    // The last case left Dee a moderator, so she enters again with her full level.
    Enter(4, "Dee", AccessHeadAdmin, 7, 15, 11);
    Send(4, "SETACCESS", {"Zed", "1"});
    DispatchRequest(4, "SETACCESS");
    const std::string notOnline = Text("Player is not online.", ColorBrightWhite);
    EXPECT_THAT(transport_.Take(4), ElementsAre(notOnline, notOnline));
}

TEST_F(AdminCommands, SetMotdStoresAnnouncesAndLogs) {
    Quiet();
    Send(1, "SETMOTD", {"Welcome to the isle"});
    EXPECT_EQ(ReadMotd(), "Welcome to the isle");
    // Reads the raw bytes, so the section, the key and both line endings are compared as they are
    // stored and not just as ReadMotd understands them.
    std::ifstream in(PathInProgramFolder("data/motd.ini"), std::ios::binary);
    std::stringstream file;
    file << in.rdbuf();
    EXPECT_EQ(file.str(), "[MOTD]\r\nMsg=Welcome to the isle\r\n");
    const std::string announcement = Global("MOTD changed to: Welcome to the isle", ColorLightCyan);
    // Dee on map 7 is included: the change goes to the whole world and not to one map.
    for (int slot = 1; slot <= 4; ++slot) {
        EXPECT_THAT(transport_.Take(slot), ElementsAre(announcement));
    }
    EXPECT_THAT(AdminLogLines(), ElementsAre("Ann changed MOTD to: Welcome to the isle"));
}

// A line break typed into the message stays inside one line of the file and of the log.
TEST_F(AdminCommands, SetMotdWithALineBreakKeepsTheFilesWhole) {
    Send(1, "SETMOTD", {"one\r\n[MOTD]\r\nMsg=two"});
    // Each carriage return and each line feed becomes one blank, so a typed line break leaves two.
    // Left as they were, they would have put a second section and a second Msg line into the file.
    EXPECT_EQ(ReadMotd(), "one  [MOTD]  Msg=two");
    EXPECT_THAT(AdminLogLines(), ElementsAre("Ann changed MOTD to: one  [MOTD]  Msg=two"));
}

TEST_F(AdminCommands, RequestLocationGivesTheNumbersUnpadded) {
    // One number has two digits, one has a single digit and one is 0, so padding with blanks or
    // zeros would show.
    Enter(1, "Ann", AccessGameMaster, 12, 3, 0);
    Quiet();
    Send(1, "REQUESTLOCATION");
    EXPECT_THAT(transport_.Take(1), ElementsAre(Text("Map: 12, X: 3, Y: 0", ColorLightMagenta)));
}

TEST_F(AdminCommands, NothingIsLoggedWhileLoggingIsOff) {
    FileLoggingOn = false;
    Send(1, "WARPTO", {"5"});
    Send(1, "SETMOTD", {"hi"});
    // Asks for the file itself, because AdminLogLines cannot tell a missing log from an empty one.
    // Both commands do write a line while logging is on, as the tests above show.
    EXPECT_FALSE(std::filesystem::exists(PathInProgramFolder("logs/admin.log")));
}

}  // namespace
