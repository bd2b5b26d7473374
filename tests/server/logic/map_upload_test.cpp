// An administrator's map upload through the dispatcher: which map it replaces, the version raise,
// the live NPCs cleared, the map file, and the transfer every player on the map is sent through.
#include "server/logic/map_upload.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "common/program_folder.h"
#include "common/wire.h"
#include "server/connections/map_data_codec.h"
#include "server/logic/dispatcher.h"
#include "server/support/slot_world.h"
#include "server/support/wire_messages.h"
#include "server/world/map_files.h"
#include "server/world/table_resets.h"
#include "server/world/world.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

constexpr int Ann = 1;  // Access 2, on map 12: the uploader
constexpr int Bob = 2;  // on map 12
constexpr int Cid = 3;  // on map 40

// A request as the dispatcher gets it: the message without its end character.
std::string AsRequest(const std::string& message) {
    return message.substr(0, message.size() - 1);
}

std::string EmptyNpcList() {
    return Msg("MAPNPCDATA", Fields(4 * MapNpcSlotCount, "0"));
}

class MapUpload : public SlotWorldTest {
  protected:
    MapUpload() {
        std::filesystem::create_directories(PathInProgramFolder("maps"));
        ResetMapTable();
        ResetMapItemTable();
        ResetMapNpcTable();
        ResetDoorStates();
        ResetShopTable();
        PutInWorld(Ann, "AnnAcct", "Ann", 12, AccessGameMaster);
        PutInWorld(Bob, "BobAcct", "Bob", 12);
        PutInWorld(Cid, "CidAcct", "Cid", 40);
        Place(Ann, 3, 4);
        Place(Bob, 5, 6);
        Maps[12].Name = "Old Twelve";
        Maps[12].MapVersion = 5;
        Maps[12].Moral = 1;
        Maps[12].Npc[1] = 4;
        Maps[40].Name = "Forty";
        Maps[40].MapVersion = 2;
        MapNpcs[12][1].Num = 4;
        MapNpcs[12][1].HP = 30;
        MapNpcs[12][3].Num = 7;
        MapNpcs[40][1].Num = 9;
        MapItems[12][2].Num = 11;
        MapItems[12][2].Value = 50;
        DoorStates[12].DoorOpened[6][7] = 1;

        upload_.Name = "New Twelve";
        upload_.MapVersion = 999;
        upload_.Moral = 0;
        upload_.Up = 13;
        upload_.Music = 3;
        upload_.Tile[2][9].Ground = 77;
        upload_.Tile[2][9].Type = 1;
        upload_.Tile[15][11].Arg3 = -4;
    }
    ~MapUpload() override {
        ResetMapTable();
        ResetMapItemTable();
        ResetMapNpcTable();
        ResetDoorStates();
        ResetShopTable();
    }

    static void Place(int slot, int x, int y) {
        Accounts[slot].Chars[1].X = static_cast<Byte>(x);
        Accounts[slot].Chars[1].Y = static_cast<Byte>(y);
    }

    static MapRecord ReadBackMapFile(int map) {
        std::ifstream in(MapFilePath(map), std::ios::binary);
        const std::string bytes{std::istreambuf_iterator<char>(in), {}};
        EXPECT_EQ(bytes.size(), MapFileSize);
        MapRecord record;
        DecodeMap(bytes, record);
        return record;
    }

    // The upload as Ann's client sends it: the map number it names is not the one she stands on.
    void Upload(int slot = Ann) { DispatchRequest(slot, AsRequest(MapDataMessage(40, upload_))); }

    MapRecord upload_;
};

TEST_F(MapUpload, ReplacesTheSendersMapRaisesItsVersionAndWritesItsFile) {
    Upload();
    MapRecord expected = upload_;
    expected.MapVersion = 6;
    EXPECT_EQ(Maps[12], expected);
    EXPECT_EQ(ReadBackMapFile(12), expected);

    EXPECT_EQ(Maps[40].Name.Trimmed(), "Forty");
    EXPECT_EQ(Maps[40].MapVersion, 2);
    EXPECT_FALSE(std::filesystem::exists(MapFilePath(40)));

    // The map's live NPCs are gone; its ground items and open doors stay; other maps keep theirs.
    for (int j = 1; j <= MapNpcSlotCount; ++j) {
        EXPECT_EQ(MapNpcs[12][j].Num, 0) << j;
    }
    EXPECT_EQ(MapNpcs[40][1].Num, 9);
    EXPECT_EQ(MapItems[12][2].Num, 11);
    EXPECT_EQ(MapItems[12][2].Value, 50);
    EXPECT_EQ(DoorStates[12].DoorOpened[6][7], 1);

    Upload();
    EXPECT_EQ(Maps[12].MapVersion, 7);
    EXPECT_EQ(ReadBackMapFile(12).MapVersion, 7);
}

// Each player on the map, the sender included, hears the NPCs cleared and is then sent through the
// transfer in slot order: the shop's sayings, the others told it left, and the map check with the
// new version.
TEST_F(MapUpload, EveryPlayerOnTheMapIsSentThroughTheTransferAgain) {
    Shops[3].Name = "Smithy";
    Shops[3].JoinSay = "Welcome";
    Shops[3].LeaveSay = "Bye";
    upload_.Shop = 3;
    Upload();

    const std::string leave = Msg("PLAYERMSG", {"Smithy says, 'Bye'", "7"});
    const std::string join = Msg("PLAYERMSG", {"Smithy says, 'Welcome'", "7"});
    const std::string check = Msg("CHECKFORMAP", {"12", "6"});
    EXPECT_THAT(transport_.Take(Ann),
                ElementsAre(EmptyNpcList(), leave, join, check,
                            Msg("PLAYERDATA", {"2", "Bob", "0", "0", "5", "6", "0", "0", "0"})));
    EXPECT_THAT(transport_.Take(Bob),
                ElementsAre(EmptyNpcList(),
                            Msg("PLAYERDATA", {"1", "Ann", "0", "0", "3", "4", "0", "2", "0"}),
                            leave, join, check));
    EXPECT_THAT(transport_.Take(Cid), IsEmpty());
    EXPECT_EQ(Accounts[Ann].AwaitingMap, 1);
    EXPECT_EQ(Accounts[Bob].AwaitingMap, 1);
    EXPECT_EQ(Accounts[Cid].AwaitingMap, 0);
    EXPECT_EQ(Accounts[Bob].Chars[1].X, 5);
    EXPECT_EQ(Accounts[Bob].Chars[1].Y, 6);
}

// Fields that are missing or do not fit keep the map's own; the live NPCs are cleared anyway.
TEST_F(MapUpload, AnUploadThatEndsAfterTheCellsKeepsTheMapsNpcNumbers) {
    Fields pieces = SplitMessage(AsRequest(MapDataMessage(40, upload_)));
    pieces[4] = "300";  // Moral beyond a byte
    pieces.resize(1550);
    std::string request;
    for (const std::string& piece : pieces) {
        request += piece + '\0';
    }
    DispatchRequest(Ann, request);

    EXPECT_EQ(Maps[12].Moral, 1);
    EXPECT_EQ(Maps[12].Up, 13);
    EXPECT_EQ(Maps[12].Tile[15][11].Arg3, -4);
    EXPECT_EQ(Maps[12].Npc[1], 4);
    EXPECT_EQ(Maps[12].MapVersion, 6);
    EXPECT_EQ(MapNpcs[12][3].Num, 0);
    const std::vector<std::string> toBob = transport_.Take(Bob);
    ASSERT_FALSE(toBob.empty());
    EXPECT_EQ(toBob.front(), EmptyNpcList());
    EXPECT_EQ(ReadBackMapFile(12), Maps[12]);
}

TEST_F(MapUpload, AModeratorIsBootedAndTheMapStaysAsItWas) {
    PutInWorld(Ann, "AnnAcct", "Ann", 12, AccessModerator);
    const MapRecord before = Maps[12];
    Upload();
    EXPECT_THAT(
        transport_.Take(Bob),
        Contains(Msg("GLOBALMSG", {"AnnAcct/Ann has been booted for (Admin Cloning)", "15"})));
    EXPECT_EQ(Maps[12], before);
    EXPECT_EQ(MapNpcs[12][3].Num, 7);
    EXPECT_FALSE(std::filesystem::exists(MapFilePath(12)));
}

}  // namespace
