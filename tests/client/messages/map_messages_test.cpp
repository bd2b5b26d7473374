// The map messages: live NPCs, ground items and key doors, the map transfer with its cache
// answer and staging tables, the tune chosen on arrival, and malformed messages that change
// nothing.
#include "client/messages/map_messages.h"

#include <functional>

#include "client/audio/music.h"
#include "client/link/request_builders.h"
#include "client/support/map_fixture.h"
#include "client/support/scripted_server.h"
#include "client/world/map_cache.h"
#include "common/atomic_file.h"

namespace {

// A live NPC in the middle of a slide and a strike, so that every field a handler leaves alone
// shows.
MapNpc MovingNpc() {
    MapNpc npc;
    npc.Num = 7;
    npc.X = 1;
    npc.Y = 2;
    npc.Dir = DirLeft;
    npc.OffsetX = 8;
    npc.OffsetY = -4;
    // The slide type already equals the 2 that the lower-case "npcmove" row sends, so that row's
    // lambda has no Movement to change.
    npc.Movement = MovementRunning;
    npc.Striking = 1;
    npc.LastStrikeAt = 50;
    return npc;
}

// The lambda runs on a fresh MovingNpc() and whole records are compared, so a field it does not
// name is asserted to keep its old value.
struct NpcCase {
    std::vector<std::string> message;
    std::function<void(MapNpc&)> change;  // what the message does to MovingNpc() in slot 2
};

TEST_F(MapTest, NpcMessagesChangeTheirSlot) {
    // The clock is frozen, so the time an attack stamps on the NPC can be compared exactly: 1234
    // in the NPCATTACK row.
    SetTickSource([] { return 1234; });
    const NpcCase cases[] = {
        {{"NPCMOVE", "2", "4", "5", "0", "1"},
         [](MapNpc& n) {
             // The NPC takes its new cell at once and the offset draws it back where it came from.
             // Going up, it starts 32 pixels below the cell, one full cell, and slides towards 0.
             n.X = 4, n.Y = 5, n.Dir = DirUp, n.OffsetX = 0, n.OffsetY = 32, n.Movement = 1;
         }},
        {{"npcmove", "2", "4", "5", "1", "2"},
         [](MapNpc& n) { n.X = 4, n.Y = 5, n.Dir = DirDown, n.OffsetX = 0, n.OffsetY = -32; }},
        {{"NPCMOVE", "2", "4", "5", "2", "1"},
         [](MapNpc& n) {
             n.X = 4, n.Y = 5, n.Dir = DirLeft, n.OffsetX = 32, n.OffsetY = 0, n.Movement = 1;
         }},
        {{"NPCMOVE", "2", "4", "5", "3", "1"},
         [](MapNpc& n) {
             n.X = 4, n.Y = 5, n.Dir = DirRight, n.OffsetX = -32, n.OffsetY = 0, n.Movement = 1;
         }},
        {{"NPCDIR", "2", "3"},
         [](MapNpc& n) { n.Dir = DirRight, n.OffsetX = 0, n.OffsetY = 0, n.Movement = 0; }},
        {{"NPCATTACK", "2"}, [](MapNpc& n) { n.Striking = 1, n.LastStrikeAt = 1234; }},
        {{"SPAWNNPC", "2", "200", "15", "11", "1"},
         [](MapNpc& n) {
             n.Num = 200, n.X = 15, n.Y = 11, n.Dir = DirDown;
             n.OffsetX = 0, n.OffsetY = 0, n.Movement = 0;
         }},
        // The strike state outlives the NPC.
        {{"NPCDEAD", "2"},
         [](MapNpc& n) {
             n.Num = 0, n.X = 0, n.Y = 0, n.Dir = 0, n.OffsetX = 0, n.OffsetY = 0, n.Movement = 0;
         }},
    };
    for (const NpcCase& test : cases) {
        // All slots hold the same moving NPC, so a write that lands in slot 1 or 3 instead of 2
        // shows up in the neighbour checks below.
        MapNpcs.Fill(MovingNpc());
        // MovingNpc() already strikes. Without clearing both strike fields first, the NPCATTACK
        // row would find Striking at 1 even if the handler never set it.
        MapNpcs[2].LastStrikeAt = test.message[0] == "NPCATTACK" ? 0 : 50;
        MapNpcs[2].Striking = test.message[0] == "NPCATTACK" ? 0 : 1;
        DispatchPieces(test.message);
        MapNpc expected = MovingNpc();
        test.change(expected);
        // The label adds piece 4, which is the direction of an NPCMOVE. The remainder keeps the
        // index inside shorter messages: 4 % 3 gives piece 1 and 4 % 2 gives piece 0.
        EXPECT_EQ(MapNpcs[2], expected)
            << test.message[0] << " " << test.message[4 % test.message.size()];
        EXPECT_EQ(MapNpcs[1], MovingNpc()) << test.message[0];
        EXPECT_EQ(MapNpcs[3], MovingNpc()) << test.message[0];
    }
}

// Death and respawn in the same slot must not hand the old slide on: an NPC that died at offset 8,
// -4 while running has to stand still on cell 3, 4. Slot 5 is also the last one accepted, since 6
// is refused below.
TEST_F(MapTest, DeadNpcRespawnsOnItsNewCellWithoutSliding) {
    MapNpcs[5] = MovingNpc();
    Dispatch({"NPCDEAD", "5"});
    Dispatch({"SPAWNNPC", "5", "9", "3", "4", "2"});
    EXPECT_EQ(MapNpcs[5].Num, 9);
    EXPECT_EQ(MapNpcs[5].X, 3);
    EXPECT_EQ(MapNpcs[5].Y, 4);
    EXPECT_EQ(MapNpcs[5].OffsetX, 0);
    EXPECT_EQ(MapNpcs[5].OffsetY, 0);
    EXPECT_EQ(MapNpcs[5].Movement, MovementStanding);
}

TEST_F(MapTest, GroundItemsAndKeyDoorsChangeTheShownMap) {
    // Slot 20 and cell 15, 11 are the upper limits of their ranges, and the two negative numbers
    // show that value and durability are read as signed.
    Dispatch({"SPAWNITEM", "20", "12", "-5000", "-3", "15", "11"});
    EXPECT_EQ(MapItems[20], (MapItem{12, -5000, -3, 15, 11}));
    // Item number 0 empties the slot. The record must then equal a default one, with nothing left
    // of the previous item.
    Dispatch({"SPAWNITEM", "20", "0", "0", "0", "0", "0"});
    EXPECT_EQ(MapItems[20], MapItem{});

    // The doors are opened at both ends of the grid, cells 15, 11 and 0, 0. The last number is the
    // new state, so the same message with 0 closes a door again.
    Dispatch({"MAPKEY", "15", "11", "1"});
    Dispatch({"MAPKEY", "0", "0", "1"});
    EXPECT_EQ(DoorOpened[15][11], 1);
    EXPECT_EQ(DoorOpened[0][0], 1);
    Dispatch({"MAPKEY", "15", "11", "0"});
    EXPECT_EQ(DoorOpened[15][11], 0);
}

// The tables are not reset between messages. Each message must leave all NPC slots, item slots and
// doors as they were at the start, so the first one that writes something fails under its own
// name.
TEST_F(MapTest, MalformedLiveMessagesChangeNothing) {
    MapNpcs.Fill(MovingNpc());
    // Three kinds of fault are mixed here: a slot or cell outside its table (NPC slot 6, item slot
    // 21, column 16, row 12), a number too wide for its field (256 for a byte, 40000 for a signed
    // 16-bit number), and a message that is one or more pieces short.
    const std::vector<std::vector<std::string>> malformed = {
        {"NPCMOVE", "0", "4", "5", "3", "1"},
        {"NPCMOVE", "6", "4", "5", "3", "1"},
        {"NPCMOVE", "2", "4", "5", "3"},
        {"NPCMOVE", "2", "256", "5", "3", "1"},
        {"NPCDIR", "2"},
        {"NPCDIR", "-1", "2"},
        {"NPCATTACK", "9"},
        {"NPCATTACK"},
        {"SPAWNNPC", "2", "256", "1", "1", "0"},
        {"SPAWNNPC", "2", "1", "1", "1"},
        {"NPCDEAD", "6"},
        {"SPAWNITEM", "21", "1", "1", "1", "1", "1"},
        {"SPAWNITEM", "0", "1", "1", "1", "1", "1"},
        {"SPAWNITEM", "1", "1", "1", "40000", "1", "1"},
        {"SPAWNITEM", "1", "1", "1", "1", "1"},
        {"MAPKEY", "16", "0", "1"},
        {"MAPKEY", "0", "12", "1"},
        {"MAPKEY", "-1", "0", "1"},
        {"MAPKEY", "0", "0"},
    };
    for (const auto& message : malformed) {
        DispatchPieces(message);
        for (int slot = 1; slot <= MapNpcSlotCount; ++slot) {
            EXPECT_EQ(MapNpcs[slot], MovingNpc()) << message[0] << " " << message[1];
        }
        for (int slot = 1; slot <= MapItemSlotCount; ++slot) {
            EXPECT_EQ(MapItems[slot], MapItem{}) << message[0] << " " << message[1];
        }
        for (int x = 0; x < MapWidth; ++x) {
            for (int y = 0; y < MapHeight; ++y) {
                EXPECT_EQ(DoorOpened[x][y], 0) << message[0];
            }
        }
    }
}

// The map message as the server sends it, without its end character.
std::string MapDataMessage(Long mapNum, const MapRecord& map) {
    // MapDataText() closes the message with its end character, while DispatchServerMessage() is
    // given messages without it, so the last character is dropped.
    std::string text = MapDataText(mapNum, map);
    text.pop_back();
    return text;
}

// Connects the link to a scripted server for the "needmap" answers.
struct TransferTest : MapTest {
    ScriptedServer server;

    void SetUp() override {
        // The base fixture is set up first. The link then has to be pointed at the scripted
        // server's port before it is opened, and the test body starts only once the server has
        // seen the connection. A failed ASSERT here skips the body.
        MapTest::SetUp();
        PrepareServerLink("127.0.0.1", server.Port());
        ASSERT_TRUE(OpenServerLink());
        ASSERT_TRUE(server.WaitForPeer());
    }

    // The requests the client sent since the last look.
    std::string Sent(std::size_t expected) {
        // The bytes travel through a real socket, so the test waits for the expected amount before
        // it reads. All that has arrived is returned, so surplus bytes also break the comparison,
        // and clearing keeps them out of the next look.
        server.WaitForBytes(expected);
        std::string sent = server.Received();
        server.ClearReceived();
        return sent;
    }
};

struct CacheCase {
    // The server announces version 3 in each case. The map is needed unless the cache holds
    // exactly that version.
    const char* label;
    std::optional<Long> cachedVersion;  // none: no cache file
    bool mapNeeded;
};

TEST_F(TransferTest, CheckForMapAnswersFromTheCacheByVersion) {
    const CacheCase cases[] = {
        {"same version", 3, false},
        {"older version", 2, true},
        {"no file", std::nullopt, true},
    };
    for (const CacheCase& test : cases) {
        // The cases share one folder. Without this removal the "no file" case would find the map 5
        // file saved by the case before it.
        std::filesystem::remove_all(folder / "maps");
        if (test.cachedVersion) {
            // SaveCachedMap() takes only a map number and writes what is staged, so the sample has
            // to be in StagingMap before the call.
            StagingMap = SampleMap(*test.cachedVersion);
            ASSERT_TRUE(SaveCachedMap(5));
        }
        // The staged copy is blanked again after saving. If the sample is there after the
        // dispatch, it can only have been read back from the file.
        StagingMap = MapRecord{};
        // All players start on map 8 with a door open, so the checks below can tell entries the
        // handler resets from those it leaves alone.
        for (int index = 1; index <= SlotCount; ++index) {
            KnownPlayers[index].Map = 8;
        }
        DoorOpened[3][4] = 1;
        AwaitingMap = true;

        Dispatch({"CHECKFORMAP", "5", "3"});
        const std::string expected = NeedMapText(test.mapNeeded);
        EXPECT_EQ(Sent(expected.size()), expected) << test.label;
        // A cache hit stages the stored map straight away. When the map is needed, staging stays
        // blank until the map data arrives.
        EXPECT_EQ(StagingMap, test.mapNeeded ? MapRecord{} : SampleMap(3)) << test.label;
        // Asking for a map neither creates nor deletes a cache file: the outdated version 2 file
        // is still there after the "yes" answer.
        EXPECT_EQ(RegularFileExists(CachedMapPath(5)), test.cachedVersion.has_value())
            << test.label;
        EXPECT_EQ(KnownPlayers[4].Map, 8) << test.label;  // the local player
        EXPECT_EQ(KnownPlayers[1].Map, 0) << test.label;
        EXPECT_EQ(KnownPlayers[70].Map, 0) << test.label;
        EXPECT_EQ(DoorOpened[3][4], 0) << test.label;
        // The answer does not end the wait. AwaitingMap stays set until "mapdone", even when the
        // map came from the cache.
        EXPECT_TRUE(AwaitingMap) << test.label;
    }
}

TEST_F(TransferTest, TheWholeTransferShowsTheReceivedMapOnlyOnMapDone) {
    // The old map, item and NPC serve as markers that must survive all the staging messages.
    CurrentMap.Name = "Old";
    MapItems[1] = MapItem{3, 1, 1, 1, 1};
    MapNpcs[1] = MovingNpc();
    AwaitingMap = true;
    const MapRecord map = SampleMap(4, 2);

    Dispatch({"CHECKFORMAP", "7", "4"});
    EXPECT_EQ(Sent(NeedMapText(true).size()), NeedMapText(true));
    DispatchServerMessage(MapDataMessage(7, map));
    std::vector<std::string> items{"MAPITEMDATA"};
    // Twenty items of five numbers each. The remainders keep the cells inside the 16 by 12 map:
    // slot 20 lies at 20 % 16 = 4 and 20 % 12 = 8.
    for (int slot = 1; slot <= MapItemSlotCount; ++slot) {
        for (int value : {slot, 100 * slot, -slot, slot % 16, slot % 12}) {
            items.push_back(std::to_string(value));
        }
    }
    DispatchPieces(items);
    // Five NPCs of four numbers each: number, column, row and direction. Slots 2 and 4 are empty,
    // and slot 3 carries the highest number and the far corner cell.
    Dispatch({"MAPNPCDATA", "10", "1", "2", "3", "0", "0", "0", "0", "255", "15",
              "11",         "1",  "0", "0", "0", "0", "4", "5", "6", "2"});

    // Until "mapdone" the old map is still the one shown.
    EXPECT_EQ(CurrentMap.Name.Trimmed(), "Old");
    EXPECT_EQ(MapItems[1], (MapItem{3, 1, 1, 1, 1}));
    EXPECT_EQ(MapNpcs[1], MovingNpc());
    EXPECT_TRUE(AwaitingMap);
    EXPECT_EQ(StagingMap, map);

    // Starts is a running count, so the test compares the difference and does not depend on tunes
    // started earlier.
    const int startsBefore = CurrentMusic().Starts;
    Dispatch({"MAPDONE"});
    EXPECT_EQ(CurrentMap, map);
    EXPECT_FALSE(AwaitingMap);
    EXPECT_EQ(MapItems[1], (MapItem{1, 100, -1, 1, 1}));
    EXPECT_EQ(MapItems[20], (MapItem{20, 2000, -20, 4, 8}));
    EXPECT_EQ(MapNpcs[1].Num, 10);
    EXPECT_EQ(MapNpcs[1].Dir, 3);
    EXPECT_EQ(MapNpcs[3].Num, 255);
    EXPECT_EQ(MapNpcs[3].X, 15);
    EXPECT_EQ(MapNpcs[5].Y, 6);
    EXPECT_EQ(CurrentMusic().Track, "music2.mid");
    EXPECT_EQ(CurrentMusic().Starts, startsBefore + 1);

    // The map went into the cache: the next visit is answered "no" and loads it from there.
    EXPECT_EQ(std::filesystem::file_size(folder / "maps" / "map7.map"), 2924U);
    // Staging is blanked so that the comparison below proves a load from the cache and not a
    // leftover of the transfer.
    StagingMap = MapRecord{};
    Dispatch({"CHECKFORMAP", "7", "4"});
    EXPECT_EQ(Sent(NeedMapText(false).size()), NeedMapText(false));
    EXPECT_EQ(StagingMap, map);
}

TEST_F(TransferTest, MalformedTransferMessagesStageNothing) {
    const MapRecord map = SampleMap();
    std::string missingLast = MapDataMessage(7, map);
    // The search starts one character before the end, which skips the separator closing the last
    // field and finds the one before it. Erasing from there drops exactly the last field and
    // leaves the other fields properly closed.
    missingLast.erase(missingLast.rfind(FieldSeparator, missingLast.size() - 2) + 1);
    const std::string wide = [&] {
        std::string text = MapDataMessage(7, map);
        // Moral (piece 4) of 256 does not fit its byte.
        std::size_t at = 0;
        // Each round steps past one separator. Piece 0 is the message name, so after four rounds
        // the position is the start of piece 4, whose single digit is then replaced.
        for (int piece = 0; piece < 4; ++piece) {
            at = text.find(FieldSeparator, at) + 1;
        }
        return text.replace(at, 1, "256");
    }();
    // Besides the two damaged texts, map numbers 0 and 1001 are refused although the map itself is
    // sound.
    for (const std::string& message :
         {missingLast, wide, MapDataMessage(0, map), MapDataMessage(1001, map)}) {
        DispatchServerMessage(message);
        EXPECT_EQ(StagingMap, MapRecord{});
    }
    EXPECT_FALSE(std::filesystem::exists(folder / "maps"));

    // The item message stops after four numbers. The NPC message has its full twenty, but 300 does
    // not fit the first NPC's number.
    Dispatch({"MAPITEMDATA", "1", "2", "3", "4"});
    Dispatch({"MAPNPCDATA", "300", "1", "2", "3", "0", "0", "0", "0", "0", "0",
              "0",          "0",   "0", "0", "0", "0", "0", "0", "0", "0"});
    EXPECT_EQ(StagingMapItems[1], MapItem{});
    EXPECT_EQ(StagingMapNpcs[1], MapNpc{});

    Dispatch({"CHECKFORMAP", "1001", "3"});
    Dispatch({"CHECKFORMAP", "5"});
    // There is no byte count to wait for when nothing should come, so the event loop runs for 50
    // ms to let a wrong answer arrive before the check.
    QTest::qWait(50);
    EXPECT_TRUE(server.Received().empty());
}

// The editor closes as soon as the map data arrives, without waiting for "mapdone", and the map is
// still staged.
TEST_F(MapTest, MapDataWhileTheEditorIsOpenClosesIt) {
    MapEditorActive = true;
    DispatchServerMessage(MapDataMessage(7, SampleMap()));
    EXPECT_FALSE(MapEditorActive);
    EXPECT_EQ(StagingMap, SampleMap());
}

TEST_F(MapTest, EveryArrivalRestartsTheMapsTune) {
    // "mapdone" shows what is staged, so setting the tune here is enough. Staging keeps its
    // content, which lets the second "mapdone" arrive with the same tune.
    StagingMap.Music = 5;
    const int starts = CurrentMusic().Starts;
    Dispatch({"MAPDONE"});
    EXPECT_EQ(CurrentMusic().Track, "music5.mid");
    Dispatch({"MAPDONE"});
    EXPECT_EQ(CurrentMusic().Starts, starts + 2);  // the same tune starts again

    // Tune 0 means silence: the playing track is stopped and the start count must not grow.
    StagingMap.Music = 0;
    Dispatch({"MAPDONE"});
    EXPECT_EQ(CurrentMusic().Track, "");
    EXPECT_FALSE(CurrentMusic().Playing);
    EXPECT_EQ(CurrentMusic().Starts, starts + 2);

    EXPECT_EQ(MapTuneFileName(255), "music255.mid");
    EXPECT_EQ(MapTuneFileName(0), "");
}

}  // namespace
