// Steps, turns, map edges, warp and key-open cells, the cast lock, and the map-transfer exchange
// with its hold on movement, driven through the dispatcher as a client would.
#include "server/logic/movement.h"

#include <cstdint>
#include <string>
#include <vector>

#include "common/background_work.h"
#include "common/ticks.h"
#include "common/wire.h"
#include "server/logic/dispatcher.h"
#include "server/logic/map_transfer.h"
#include "server/logic/world_entry.h"
#include "server/support/fake_transport.h"
#include "server/support/slot_world.h"
#include "server/world/slot_accessors.h"
#include "server/world/table_resets.h"
#include "server/world/world.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using Fields = std::vector<std::string>;

// The bytes of a message: the name and each field followed by a zero byte, then 237.
std::string Msg(const std::string& name, const Fields& fields = {}) {
    // Adding the character '\0' appends a real zero byte. The string literal "\0" would append
    // nothing, because it reads as an empty C string.
    std::string out = name + '\0';
    for (const std::string& field : fields) {
        out += field + '\0';
    }
    return out + static_cast<char>(237);
}

// A request as the client writes it (without the end character, as the dispatcher gets it).
std::string Request(const std::string& name, const Fields& fields = {}) {
    std::string out = name + '\0';
    for (const std::string& field : fields) {
        out += field + '\0';
    }
    return out;
}

// Reduces messages to their names, for tests where only the kinds and their order matter. The last
// byte, the end character 237, is cut off before the split, and the first piece is the name.
std::vector<std::string> NamesOf(const std::vector<std::string>& messages) {
    std::vector<std::string> names;
    for (const std::string& message : messages) {
        names.push_back(SplitMessage(message.substr(0, message.size() - 1)).front());
    }
    return names;
}

const std::string LostConnection =
    Msg("ALERTMSG", {"You have lost your connection with Velmar Engine."});

// Keeps the direction a slot's character faced when its alert went out, since the slot is
// emptied right after.
class RecordingTransport : public FakeTransport {
  public:
    void Send(int slot, std::string_view bytes) override {
        // Dir is read before the message is passed on, while the slot still holds its character. A
        // second alert to the same slot would overwrite the first entry.
        if (bytes.starts_with("ALERTMSG")) {
            dirAtAlert[slot] = CurrentChar(slot).Dir;
        }
        // Passing the bytes on keeps the alert among the messages that Take returns, which the
        // boot tests compare.
        FakeTransport::Send(slot, bytes);
    }
    std::map<int, int> dirAtAlert;
};

// The tests work on the global tables (Accounts, Maps, DoorStates, MapOccupied), send requests
// with Send and read the answers from net. Time stands still unless a test changes now.
class Movement : public SlotWorldBase {
  protected:
    // Tests with a table of cases also call this by hand before each case, to drop the map, door
    // and shop changes of the one before. It touches neither Accounts nor net, so such tests place
    // their characters again and, where boots are checked, clear net.closed themselves.
    void SetUp() override {
        ResetMapTable();
        ResetMapItemTable();
        ResetMapNpcTable();
        ResetDoorStates();
        ResetShopTable();
        // The lambda holds this and reads now at the time of the call, so assigning now in the
        // middle of a test moves the server's clock.
        SetTickSource([this] { return now; });
    }
    // The tick source refers to this fixture, so it has to be replaced before the fixture is
    // destroyed.
    void TearDown() override { SetTickSource({}); }

    // A character in the world, settled on its map (no transfer pending).
    void Place(int slot, int map, int x, int y, const std::string& name) {
        net.Connect(slot);
        AccountRecord& account = Accounts[slot];
        account.Login = "acct" + std::to_string(slot);
        // Chars[1] is filled below, so CharNum must be 1 for the slot accessors to find that
        // character.
        account.CharNum = 1;
        account.Chars[1].Name = name;
        account.Chars[1].Map = static_cast<Integer>(map);
        account.Chars[1].X = static_cast<Byte>(x);
        account.Chars[1].Y = static_cast<Byte>(y);
        account.InGame = true;
        // Nothing here runs the code that enters a world or a map, so the occupied flag is set by
        // hand to match the character's presence.
        MapOccupied[map] = 1;
    }

    void Send(int slot, const std::string& name, const Fields& fields = {}) {
        DispatchRequest(slot, Request(name, fields));
    }

    // Drops what the set-up steps sent, so that the next Take shows only the messages of the step
    // under test.
    void TakeAll() {
        for (int slot = 1; slot <= SlotCount; ++slot) {
            net.Take(slot);
        }
    }

    // Closed slots pile up in net.closed until a test clears it. A loop that boots the same slot
    // again must clear it first, or an earlier boot would count for the later case.
    bool Booted(int slot) const {
        return std::find(net.closed.begin(), net.closed.end(), slot) != net.closed.end();
    }

    RecordingTransport net;
    std::int32_t now = 50000;
};

TEST_F(Movement, StepReachesTheOthersOnTheMapOnly) {
    Place(1, 5, 4, 4, "Ann");
    Place(2, 5, 9, 9, "Bob");
    Place(3, 6, 4, 4, "Cid");
    Send(1, "playermove", {"3", "1"});
    Send(1, "playermove", {"1", "2"});
    // The fields are slot, x, y, direction and movement kind. From (4,4), direction 3 leads to
    // (5,4) and direction 1 then leads to (5,5); the mover gets no echo of his own steps.
    EXPECT_THAT(net.Take(2), ElementsAre(Msg("PLAYERMOVE", {"1", "5", "4", "3", "1"}),
                                         Msg("PLAYERMOVE", {"1", "5", "5", "1", "2"})));
    EXPECT_THAT(net.Take(1), IsEmpty());
    EXPECT_THAT(net.Take(3), IsEmpty());
    EXPECT_EQ(GetCharX(1), 5);
    EXPECT_EQ(GetCharY(1), 5);
    EXPECT_EQ(GetCharDir(1), DirDown);
}

TEST_F(Movement, TurnReachesTheOthersOnTheMap) {
    Place(1, 5, 4, 4, "Ann");
    Place(2, 5, 9, 9, "Bob");
    Send(1, "playerdir", {"2"});
    EXPECT_EQ(GetCharDir(1), DirLeft);
    EXPECT_THAT(net.Take(2), ElementsAre(Msg("PLAYERDIR", {"1", "2"})));
    EXPECT_THAT(net.Take(1), IsEmpty());
}

// Steps the map does not allow: the character turns, then the player is booted.
TEST_F(Movement, RefusedStepTurnsThenBootsWithPositionModification) {
    // The shape function changes map 5 for one case. It runs after SetUp, which would otherwise
    // wipe the change.
    struct Case {
        const char* what;
        int x, y, dir;
        void (*shape)();
    };
    // Cells run from x 0 to 15 and y 0 to 11, so the last four cases start on an edge and step
    // outward. Left = -3 shows that a negative link counts as no neighbour, just as an unset one
    // does.
    const Case cases[] = {
        {"blocked cell", 4, 4, DirRight, [] { Maps[5].Tile[5][4].Type = TileBlocked; }},
        {"closed key door", 4, 4, DirUp, [] { Maps[5].Tile[4][3].Type = TileKey; }},
        {"top edge without neighbour", 4, 0, DirUp, [] {}},
        {"bottom edge without neighbour", 4, 11, DirDown, [] {}},
        {"left edge without neighbour", 0, 4, DirLeft, [] { Maps[5].Left = -3; }},
        {"right edge without neighbour", 15, 4, DirRight, [] {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        net.closed.clear();
        Place(1, 5, c.x, c.y, "Ann");
        Place(2, 5, 9, 9, "Bob");
        c.shape();
        Send(1, "playermove", {std::to_string(c.dir), "1"});
        EXPECT_TRUE(Booted(1));
        // The position check comes after the turn, so the character already faces the refused
        // direction when the alert goes out. The recorded value is used because the slot is empty
        // by now.
        EXPECT_EQ(net.dirAtAlert[1], c.dir);
        EXPECT_THAT(net.Take(1), ElementsAre(Msg("GLOBALMSG", {"acct1/Ann has been booted for "
                                                               "(Position Modification)",
                                                               "15"}),
                                             LostConnection));
        // The boot line, then the booted player's departure once his save is stored.
        FinishBackgroundWork();
        EXPECT_THAT(NamesOf(net.Take(2)), ElementsAre("GLOBALMSG", "GLOBALMSG", "PLAYERDATA"));
    }
}

TEST_F(Movement, OpenKeyDoorAndOtherCellsAcceptTheStep) {
    for (int type : {TileKey, TileWalkable, TileItem, TileNpcAvoid, TileKeyOpen}) {
        SCOPED_TRACE(type);
        SetUp();
        Place(1, 5, 4, 4, "Ann");
        Maps[5].Tile[5][4].Type = static_cast<Byte>(type);
        // The open flag on the target cell (5,4) is what sets the TileKey case apart from the
        // closed key door that gets a player booted.
        DoorStates[5].DoorOpened[5][4] = 1;
        Send(1, "playermove", {"3", "1"});
        EXPECT_EQ(GetCharX(1), 5);
        EXPECT_FALSE(Booted(1));
    }
}

// Values no client sends; a Dir of 3.5 rounds half to even to 4, one of 2.5 to 2.
TEST_F(Movement, OutOfRangeFieldsBootWithTheirReason) {
    struct Case {
        std::string request;
        Fields fields;
        std::string reason;
    };
    // Direction must be 0 to 3 and movement 1 or 2. Direction is checked first, so "4" with "0"
    // reports the direction although both are wrong. A missing movement field is refused like a
    // bad one.
    const Case cases[] = {
        {"playermove", {"4", "1"}, "Invalid Direction"},
        {"playermove", {"-1", "1"}, "Invalid Direction"},
        {"playermove", {"3.5", "1"}, "Invalid Direction"},
        {"playermove", {"4", "0"}, "Invalid Direction"},
        {"playermove", {"1", "0"}, "Invalid Movement"},
        {"playermove", {"1", "3"}, "Invalid Movement"},
        {"playermove", {"1"}, "Invalid Movement"},
        {"playerdir", {"4"}, "Invalid Direction"},
        {"requestnewmap", {"7"}, "Invalid Direction"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.request + " " + c.fields.front());
        SetUp();
        net.closed.clear();
        Place(1, 5, 4, 4, "Ann");
        Send(1, c.request, c.fields);
        EXPECT_TRUE(Booted(1));
        EXPECT_THAT(net.Take(1),
                    ElementsAre(Msg("GLOBALMSG",
                                    {"acct1/Ann has been booted for (" + c.reason + ")", "15"}),
                                LostConnection));
    }
    // The counterpart of the 3.5 case: 2.5 rounds to 2, a valid direction, so the step goes left
    // from x 4 to x 3 and nobody is booted.
    SetUp();
    Place(1, 5, 4, 4, "Ann");
    Send(1, "playermove", {"2.5", "1"});
    EXPECT_EQ(GetCharX(1), 3);
}

TEST_F(Movement, EdgeWithNeighbourStartsTheTransferWithoutPlayerMove) {
    Place(1, 5, 4, 0, "Ann");
    Place(2, 5, 9, 9, "Bob");
    Maps[5].Up = 7;
    Maps[7].MapVersion = 42;
    Send(1, "playermove", {"0", "1"});
    EXPECT_EQ(GetCharMap(1), 7);
    EXPECT_EQ(GetCharX(1), 4);
    EXPECT_EQ(GetCharY(1), 11);
    // The flag is set as the transfer starts and stays until the client's needmap; steps and turns
    // are held for that long.
    EXPECT_EQ(Accounts[1].AwaitingMap, 1);
    // The client gets the new map's number and version rather than the map, so that it can answer
    // whether it needs the data.
    EXPECT_THAT(net.Take(1), ElementsAre(Msg("CHECKFORMAP", {"7", "42"})));
    // A PLAYERDATA whose fourth field, the map, is 0 tells the others that the character left. It
    // still carries the old position (4,0), not the arrival cell (4,11).
    EXPECT_THAT(net.Take(2),
                ElementsAre(Msg("PLAYERDATA", {"1", "Ann", "0", "0", "4", "0", "0", "0", "0"})));
    // Bob still stands on map 5, so Ann's departure does not clear its flag.
    EXPECT_EQ(MapOccupied[5], 1);
    EXPECT_EQ(MapOccupied[7], 1);
}

TEST_F(Movement, EachEdgeLeadsToTheFacingEdgeOfItsNeighbour) {
    struct Case {
        int x, y, dir;
        // A pointer to the link field of MapRecord lets one loop set Up, Down, Left or Right,
        // depending on the case.
        Integer MapRecord::*link;
        int toX, toY;
    };
    // The coordinate across the edge flips to the far side and the other one is kept: leaving
    // upward from (6,0) arrives at (6,11), and leaving left from (0,3) arrives at (15,3).
    const Case cases[] = {
        {6, 0, DirUp, &MapRecord::Up, 6, 11},
        {6, 11, DirDown, &MapRecord::Down, 6, 0},
        {0, 3, DirLeft, &MapRecord::Left, 15, 3},
        {15, 3, DirRight, &MapRecord::Right, 0, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dir);
        SetUp();
        Place(1, 5, c.x, c.y, "Ann");
        Maps[5].*c.link = 8;
        // The request goes in as requestnewmap, which crosses an edge just as playermove does.
        Send(1, "requestnewmap", {std::to_string(c.dir)});
        EXPECT_EQ(GetCharMap(1), 8);
        EXPECT_EQ(GetCharX(1), c.toX);
        EXPECT_EQ(GetCharY(1), c.toY);
    }
}

TEST_F(Movement, NeedMapSendsTheMapContentsThenTheDone) {
    Place(1, 5, 4, 0, "Ann");
    Place(3, 7, 2, 2, "Cid");
    Maps[5].Up = 7;
    MapItems[7][1] = MapItem{3, 10, 0, 1, 1};
    MapNpcs[7][2].Num = 4;
    Send(1, "playermove", {"0", "1"});
    TakeAll();
    Send(1, "needmap", {"yes"});
    // The two PLAYERDATA messages are for the two characters now on map 7, Cid and Ann herself.
    // MAPDONE comes last, after the contents it closes.
    EXPECT_THAT(NamesOf(net.Take(1)), ElementsAre("MAPDATA", "MAPITEMDATA", "MAPNPCDATA",
                                                  "PLAYERDATA", "PLAYERDATA", "MAPDONE"));
    // Those already on the map hear of the arrival only now, at needmap, and not when the edge was
    // crossed. The fourth field is the real map number this time.
    EXPECT_THAT(net.Take(3),
                ElementsAre(Msg("PLAYERDATA", {"1", "Ann", "0", "7", "4", "11", "0", "0", "0"})));
    EXPECT_EQ(Accounts[1].AwaitingMap, 0);
}

TEST_F(Movement, OnlyYesInAnyCaseGetsTheMapData) {
    // The whole answer is compared without regard to case and without trimming, so " yes" and
    // "yess" count as a no. A no leaves out MAPDATA only; the items, NPCs, players and MAPDONE
    // still follow.
    const struct {
        const char* answer;
        bool mapData;
    } cases[] = {{"yes", true},   {"YES", true},   {"yEs", true}, {"no", false},
                 {"yess", false}, {" yes", false}, {"", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        SetUp();
        Place(1, 5, 4, 4, "Ann");
        // Moving to the place where she already stands starts a transfer, so that the needmap
        // below answers a real map check.
        MovePlayerToMap(1, 5, 4, 4);
        net.Take(1);
        Send(1, "needmap", {c.answer});
        const std::vector<std::string> expected =
            c.mapData
                ? std::vector<std::string>{"MAPDATA", "MAPITEMDATA", "MAPNPCDATA", "PLAYERDATA",
                                           "MAPDONE"}
                : std::vector<std::string>{"MAPITEMDATA", "MAPNPCDATA", "PLAYERDATA", "MAPDONE"};
        EXPECT_EQ(NamesOf(net.Take(1)), expected);
    }
    // A needmap without a field is treated as a no, and it is answered even though no transfer was
    // started here.
    SetUp();
    Place(1, 5, 4, 4, "Ann");
    Send(1, "needmap");
    EXPECT_THAT(NamesOf(net.Take(1)),
                ElementsAre("MAPITEMDATA", "MAPNPCDATA", "PLAYERDATA", "MAPDONE"));
}

TEST_F(Movement, StepsAndTurnsWaitForTheMapButRequestNewMapIsServed) {
    Place(1, 5, 4, 4, "Ann");
    Place(2, 5, 9, 9, "Bob");
    MovePlayerToMap(1, 5, 4, 4);
    TakeAll();
    Send(1, "playermove", {"3", "1"});
    Send(1, "playerdir", {"2"});
    // Held requests are dropped silently: no turn, no message to anyone and no boot. They are not
    // kept for later either, as the final x of 6 shows.
    EXPECT_EQ(GetCharX(1), 4);
    EXPECT_EQ(GetCharDir(1), DirUp);
    EXPECT_THAT(net.Take(1), IsEmpty());
    EXPECT_THAT(net.Take(2), IsEmpty());

    // Away from an edge, requestnewmap is an ordinary step. It passes the hold and reaches Bob as
    // a PLAYERMOVE.
    Send(1, "requestnewmap", {"3"});
    EXPECT_EQ(GetCharX(1), 5);
    EXPECT_THAT(NamesOf(net.Take(2)), ElementsAre("PLAYERMOVE"));

    // Even a no completes the exchange and lifts the hold, so the next playermove counts again.
    Send(1, "needmap", {"no"});
    TakeAll();
    Send(1, "playermove", {"3", "1"});
    EXPECT_EQ(GetCharX(1), 6);
}

TEST_F(Movement, StepOntoWarpMovesFirstThenLeaves) {
    Place(1, 5, 4, 5, "Ann");
    Place(2, 5, 9, 9, "Bob");
    MapTile& warp = Maps[5].Tile[5][5];
    warp = MapTile{};
    warp.Type = TileWarp;
    // The three arguments of a warp cell are the target map, x and y, here map 9 at (2,3).
    warp.Arg1 = 9;
    warp.Arg2 = 2;
    warp.Arg3 = 3;
    // A warp arriving on another warp goes no further.
    Maps[9].Tile[2][3].Type = TileWarp;
    Maps[9].Tile[2][3].Arg1 = 10;
    Send(1, "playermove", {"3", "2"});
    // Bob sees the step onto (5,5) before the departure, and the departure carries that cell. In
    // the other order the character would vanish from the cell before it.
    EXPECT_THAT(net.Take(2),
                ElementsAre(Msg("PLAYERMOVE", {"1", "5", "5", "3", "2"}),
                            Msg("PLAYERDATA", {"1", "Ann", "0", "0", "5", "5", "3", "0", "0"})));
    // A single map check, for map 9, shows that the second warp to map 10 was not followed.
    EXPECT_THAT(net.Take(1), ElementsAre(Msg("CHECKFORMAP", {"9", "0"})));
    EXPECT_EQ(GetCharMap(1), 9);
    EXPECT_EQ(GetCharX(1), 2);
    EXPECT_EQ(GetCharY(1), 3);
}

// Unlike a warp that lands on a warp, an edge crossing does trigger the warp cell it arrives on.
// Ann goes from (15,6) on map 5 to (0,6) on map 6 and from there to (1,1) on map 8.
TEST_F(Movement, EdgeCrossingOntoAWarpIsWarpedOn) {
    Place(1, 5, 15, 6, "Ann");
    Maps[5].Right = 6;
    Maps[6].Tile[0][6].Type = TileWarp;
    Maps[6].Tile[0][6].Arg1 = 8;
    Maps[6].Tile[0][6].Arg2 = 1;
    Maps[6].Tile[0][6].Arg3 = 1;
    Send(1, "playermove", {"3", "1"});
    // Both transfers run in full, so the client gets a map check for map 6, which it has already
    // left, and then one for map 8.
    EXPECT_THAT(net.Take(1),
                ElementsAre(Msg("CHECKFORMAP", {"6", "0"}), Msg("CHECKFORMAP", {"8", "0"})));
    EXPECT_EQ(GetCharMap(1), 8);
    EXPECT_EQ(MapOccupied[5], 0);
    // Map 6 was occupied only between the two transfers, and its flag must be cleared again when
    // the second one leaves it.
    EXPECT_EQ(MapOccupied[6], 0);
    EXPECT_EQ(MapOccupied[8], 1);
}

// A warp whose target lies off the world or off the grid moves nobody, and the step stands.
TEST_F(Movement, WarpToNowhereLeavesTheStepStanding) {
    // The values lie just outside the limits: maps 0 and 1001, x 16, y 12 and x -1.
    const struct {
        int map, x, y;
    } targets[] = {{0, 1, 1}, {1001, 1, 1}, {3, 16, 1}, {3, 1, 12}, {3, -1, 0}};
    for (const auto& t : targets) {
        // Map times 100 plus x gives each case its own label: 1, 100101, 316, 301 and 299.
        SCOPED_TRACE(t.map * 100 + t.x);
        SetUp();
        net.closed.clear();
        Place(1, 5, 4, 5, "Ann");
        MapTile& warp = Maps[5].Tile[5][5];
        warp.Type = TileWarp;
        warp.Arg1 = static_cast<Integer>(t.map);
        warp.Arg2 = static_cast<Integer>(t.x);
        warp.Arg3 = static_cast<Integer>(t.y);
        Send(1, "playermove", {"3", "1"});
        EXPECT_FALSE(Booted(1));
        EXPECT_EQ(GetCharMap(1), 5);
        EXPECT_EQ(GetCharX(1), 5);
        EXPECT_THAT(net.Take(1), IsEmpty());
    }
}

TEST_F(Movement, KeyOpenCellUnlocksItsClosedDoorOnce) {
    Place(1, 5, 4, 5, "Ann");
    Place(2, 5, 9, 9, "Bob");
    Maps[5].Tile[5][5].Type = TileKeyOpen;
    // The arguments of a key-open cell name the door's x and y, here (7,2).
    Maps[5].Tile[5][5].Arg1 = 7;
    Maps[5].Tile[5][5].Arg2 = 2;
    Maps[5].Tile[7][2].Type = TileKey;
    now = 123456;
    Send(1, "playermove", {"3", "1"});
    const std::string key = Msg("MAPKEY", {"7", "2", "1"});
    const std::string unlocked = Msg("MAPMSG", {"A door has been unlocked.", "15"});
    EXPECT_THAT(net.Take(2),
                ElementsAre(Msg("PLAYERMOVE", {"1", "5", "5", "3", "1"}), key, unlocked));
    // Unlike the step itself, the opened door and its message also go to the player who caused
    // them.
    EXPECT_THAT(net.Take(1), ElementsAre(key, unlocked));
    EXPECT_EQ(DoorStates[5].DoorOpened[7][2], 1);
    // The opening time is kept once per map and not per door, while DoorOpened is kept per cell.
    EXPECT_EQ(DoorStates[5].DoorOpenedAt, 123456);

    // Stepping off to x 4 and back onto x 5 triggers the cell again, but the door is already open,
    // so only the two steps are sent.
    Send(1, "playermove", {"2", "1"});
    Send(1, "playermove", {"3", "1"});
    EXPECT_THAT(NamesOf(net.Take(2)), ElementsAre("PLAYERMOVE", "PLAYERMOVE"));
    EXPECT_THAT(net.Take(1), IsEmpty());
}

// A key-open cell naming a cell that is no key door, or lies off the grid, opens nothing.
TEST_F(Movement, KeyOpenCellWithoutADoorOpensNothing) {
    // The cell (7,2) is on the grid but is no key door, while x 16 is past the last column and
    // must be refused before the tile is read.
    for (int doorX : {7, 16}) {
        SetUp();
        Place(1, 5, 4, 5, "Ann");
        Maps[5].Tile[5][5].Type = TileKeyOpen;
        Maps[5].Tile[5][5].Arg1 = static_cast<Integer>(doorX);
        Maps[5].Tile[5][5].Arg2 = 2;
        Send(1, "playermove", {"3", "1"});
        EXPECT_EQ(GetCharX(1), 5);
        EXPECT_THAT(net.Take(1), IsEmpty());
    }
}

TEST_F(Movement, CastLockAnswersWithTheUnchangedPositionForASecond) {
    Place(1, 5, 4, 4, "Ann");
    Place(2, 5, 9, 9, "Bob");
    Accounts[1].Chars[1].Dir = DirDown;
    Accounts[1].JustCast = 1;
    Accounts[1].LastStrikeAt = 10000;
    // The lock began at 10000 and holds up to and including 1000 ticks, so 11000 is still refused
    // and 11001 is the first tick that passes.
    for (std::int32_t at : {10500, 11000}) {
        now = at;
        Send(1, "playermove", {"3", "1"});
        EXPECT_THAT(net.Take(1), ElementsAre(Msg("PLAYERXY", {"4", "4"})));
        EXPECT_EQ(GetCharX(1), 4);
        // The lock is checked before the turn, so the refused step does not even change the
        // direction.
        EXPECT_EQ(GetCharDir(1), DirDown);
        EXPECT_EQ(Accounts[1].JustCast, 1);
    }
    EXPECT_THAT(net.Take(2), IsEmpty());
    now = 11001;
    Send(1, "playermove", {"3", "1"});
    EXPECT_EQ(GetCharX(1), 5);
    // The step that finds the lock expired also clears JustCast.
    EXPECT_EQ(Accounts[1].JustCast, 0);
    EXPECT_THAT(NamesOf(net.Take(2)), ElementsAre("PLAYERMOVE"));
}

TEST_F(Movement, CastLockEndsOnTimeAcrossTheTicksWrap) {
    Place(1, 5, 4, 4, "Ann");
    Accounts[1].JustCast = 1;
    // The tick counter wraps from INT32_MAX to INT32_MIN. The elapsed time is 200 + 1 + 300 = 501
    // at the first step, still locked, and 200 + 1 + 900 = 1101 at the second.
    Accounts[1].LastStrikeAt = INT32_MAX - 200;
    now = INT32_MIN + 300;
    Send(1, "playermove", {"3", "1"});
    EXPECT_THAT(net.Take(1), ElementsAre(Msg("PLAYERXY", {"4", "4"})));
    now = INT32_MIN + 900;
    Send(1, "playermove", {"3", "1"});
    EXPECT_EQ(GetCharX(1), 5);
    EXPECT_EQ(Accounts[1].JustCast, 0);
}

TEST_F(Movement, CastLockHoldsNeitherTurnsNorMapRequests) {
    Place(1, 5, 4, 4, "Ann");
    Accounts[1].JustCast = 1;
    // The lock starts at the current tick, so it is in full force for both requests below, and
    // only playermove is subject to it.
    Accounts[1].LastStrikeAt = now;
    Send(1, "playerdir", {"2"});
    EXPECT_EQ(GetCharDir(1), DirLeft);
    Send(1, "requestnewmap", {"3"});
    EXPECT_EQ(GetCharX(1), 5);
}

// MapOccupied is a flag and not a count, so leaving has to look for other players on the map
// before clearing it.
TEST_F(Movement, MapStaysOccupiedUntilItsLastPlayerLeaves) {
    Place(1, 5, 4, 4, "Ann");
    Place(2, 5, 6, 6, "Bob");
    MovePlayerToMap(1, 6, 1, 1);
    EXPECT_EQ(MapOccupied[5], 1);
    EXPECT_EQ(MapOccupied[6], 1);
    MovePlayerToMap(2, 6, 2, 2);
    EXPECT_EQ(MapOccupied[5], 0);
    // A move within the same map both leaves and enters it, and the flag must come out set.
    MovePlayerToMap(2, 6, 3, 3);
    EXPECT_EQ(MapOccupied[6], 1);
    ExitWorld(1);
    EXPECT_EQ(MapOccupied[6], 1);
    ExitWorld(2);
    EXPECT_EQ(MapOccupied[6], 0);
}

TEST_F(Movement, ShopsSayGoodbyeAndWelcome) {
    Place(1, 5, 4, 4, "Ann");
    Maps[5].Shop = 2;
    Shops[2].Name = "Smithy";
    // The saying is trimmed before it is quoted, and one made only of blanks, like the Inn's
    // LeaveSay, sends nothing.
    Shops[2].LeaveSay = "  Come back soon ";
    Shops[2].JoinSay = "Welcome!";
    Maps[6].Shop = 3;
    Shops[3].Name = "Inn";
    Shops[3].JoinSay = "Rest here.";
    Shops[3].LeaveSay = "   ";
    MovePlayerToMap(1, 6, 1, 1);
    EXPECT_THAT(net.Take(1), ElementsAre(Msg("PLAYERMSG", {"Smithy says, 'Come back soon'", "7"}),
                                         Msg("PLAYERMSG", {"Inn says, 'Rest here.'", "7"}),
                                         Msg("CHECKFORMAP", {"6", "0"})));
    MovePlayerToMap(1, 6, 1, 1);
    // A transfer onto the same map runs the shop's leave and join again: the blank goodbye stays
    // silent and the welcome is repeated.
    EXPECT_THAT(NamesOf(net.Take(1)), ElementsAre("PLAYERMSG", "CHECKFORMAP"));
}

TEST_F(Movement, ReWarpOntoTheSameMapRemovesAndReturnsTheCharacter) {
    Place(1, 5, 4, 4, "Ann");
    Place(2, 5, 6, 6, "Bob");
    MovePlayerToMap(1, 5, 8, 8);
    // The others see the character leave from its old cell (4,4) at once. It comes back at (8,8)
    // only when its client has answered the map check.
    EXPECT_THAT(net.Take(2),
                ElementsAre(Msg("PLAYERDATA", {"1", "Ann", "0", "0", "4", "4", "0", "0", "0"})));
    Send(1, "needmap", {"no"});
    EXPECT_THAT(net.Take(2),
                ElementsAre(Msg("PLAYERDATA", {"1", "Ann", "0", "5", "8", "8", "0", "0", "0"})));
    EXPECT_EQ(MapOccupied[5], 1);
}

TEST_F(Movement, NobodyOutsideTheWorldMoves) {
    Place(1, 5, 4, 4, "Ann");
    Accounts[1].InGame = false;
    // Both functions are called directly, so their own check of InGame is tested and not one made
    // by the dispatcher.
    MovePlayerToMap(1, 6, 1, 1);
    StepPlayer(1, DirRight, MovementWalking);
    EXPECT_EQ(GetCharMap(1), 5);
    EXPECT_EQ(GetCharX(1), 4);
    EXPECT_THAT(net.Take(1), IsEmpty());
    EXPECT_EQ(MapOccupied[6], 0);
}

TEST_F(Movement, EnteringTheWorldPutsTheCharacterOnItsSavedPlace) {
    Place(1, 5, 4, 4, "Ann");
    Place(2, 5, 6, 6, "Bob");
    // Place leaves the character in the world and the map occupied; both are undone so that the
    // checks below can only pass through EnterWorld.
    Accounts[1].InGame = false;
    MapOccupied[5] = 0;
    Maps[5].MapVersion = 3;
    MaxClasses = 0;
    Classes.Resize(0);
    EnterWorld(1);
    EXPECT_TRUE(Accounts[1].InGame);
    EXPECT_EQ(Accounts[1].AwaitingMap, 1);
    EXPECT_EQ(MapOccupied[5], 1);
    // Entering sends more than these three messages, so the matcher only asks that they are
    // present, in whatever order.
    EXPECT_THAT(net.Take(1),
                testing::IsSupersetOf(
                    {Msg("LOGINOK", {"1"}), Msg("CHECKFORMAP", {"5", "3"}), Msg("INGAME")}));
}

}  // namespace
