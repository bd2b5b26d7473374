// The world's text and its builder: a map text gives the record its legend describes, a text that
// cannot be read names its line, a catalogue text gives the very file the server writes, and the
// builder leaves alone every file whose bytes would not change.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "common/atomic_file.h"
#include "common/program_folder.h"
#include "server/world/catalogue_files.h"
#include "server/world/table_resets.h"
#include "support/temp_folder.h"
#include "tools/world/catalogue_text.h"
#include "tools/world/map_text.h"

namespace {

namespace fs = std::filesystem;

// A header and a legend; each case adds its layout.
const std::string Header =
    "; a comment\n"
    "[map]\n"
    "Name=Test Map\n"
    "Version=3\n"
    "Moral=1\n"
    "Up=2\n"
    "Right=300\n"
    "Music=2\n"
    "BootMap=4\n"
    "BootX=7\n"
    "BootY=5\n"
    "Shop=6\n"
    "Npc=1 0 7\n"
    "[legend]\n"
    ". ground=Grass\n"
    "# ground=Grass mask=StoneWall blocked\n"
    "* ground=Cobbles mask=Torch anim=TorchFlare fringe=22 avoid\n"
    "> ground=Path warp=5,8,10\n"
    "$ ground=Grass item=1,150\n"
    "G ground=StoneFloor mask=Door key=15,1\n"
    "o ground=StoneFloor keyopen=3,4\n"
    "[layout]\n";

// Puts firstRow above eleven rows of plain ground, which makes the full 12 rows. firstRow is not
// checked, so that a case can pass a row that is too short or holds an unknown character.
std::string Layout(const std::string& firstRow) {
    std::string text = firstRow + "\n";
    for (int y = 1; y < MapHeight; ++y) {
        text += "................\n";
    }
    return text;
}

TEST(MapText, TheHeaderAndEachLegendCharacterFillTheRecord) {
    std::string error;
    // The seven marked characters fill x 0 to 6 of row 0, in the order of the expected cells
    // below.
    const auto map = ReadMapText(Header + Layout("#*>$Go.........."), error);
    ASSERT_TRUE(map) << error;
    EXPECT_EQ(map->Name.Trimmed(), "Test Map");
    EXPECT_EQ(map->MapVersion, 3);
    EXPECT_EQ(map->Moral, 1);
    EXPECT_EQ(map->Up, 2);
    // The header has no Down key; a link that is not named stays 0.
    EXPECT_EQ(map->Down, 0);
    EXPECT_EQ(map->Right, 300);
    EXPECT_EQ(map->Music, 2);
    EXPECT_EQ(map->BootMap, 4);
    EXPECT_EQ(map->BootX, 7);
    EXPECT_EQ(map->BootY, 5);
    EXPECT_EQ(map->Shop, 6);
    EXPECT_EQ(map->Npc[1], 1);
    // A 0 in the list leaves its slot empty and does not pull the next number forward: the 7 stays
    // in slot 3.
    EXPECT_EQ(map->Npc[2], 0);
    EXPECT_EQ(map->Npc[3], 7);
    // Each cell lists ground, mask, anim and fringe, then the type and its three arguments. Tile
    // names turn into tile numbers while a plain number is taken as it is: the legend for * gives
    // 12, 24 and 25 by name and 22 from fringe=22. Arguments that a word does not take stay 0.
    const struct {
        int x;
        MapTile cell;
    } cells[] = {
        {0, {0, 9, 0, 0, TileBlocked, 0, 0, 0}},  {1, {12, 24, 25, 22, TileNpcAvoid, 0, 0, 0}},
        {2, {3, 0, 0, 0, TileWarp, 5, 8, 10}},    {3, {0, 0, 0, 0, TileItem, 1, 150, 0}},
        {4, {5, 16, 0, 0, TileKey, 15, 1, 0}},    {5, {5, 0, 0, 0, TileKeyOpen, 3, 4, 0}},
        {6, {0, 0, 0, 0, TileWalkable, 0, 0, 0}},
    };
    for (const auto& expected : cells) {
        EXPECT_EQ(map->Tile[expected.x][0], expected.cell) << "x " << expected.x;
    }
    // The far corner shows that the layout was read to its last cell. Plain grass is tile 0 and
    // walkable, which is the same as a default MapTile.
    EXPECT_EQ(map->Tile[15][11], (MapTile{}));
}

TEST(MapText, AnUnreadableTextNamesItsLine) {
    const struct {
        std::string text;
        std::string error;
    } cases[] = {
        {Header + Layout("x..............."), "line 23: no legend for x"},
        {Header + Layout("..............."), "line 23: a row of 15 cells, not 16"},
        {Header + "................\n", "line 24: the layout has 1 rows, not 12"},
        {"[map]\nColour=3\n" + Layout(""), "line 2: cannot read Colour=3"},
        {"[map]\nName=A name of twenty-one!\n", "line 2: cannot read Name=A name of twenty-one!"},
        {"[map]\nNpc=1 2 3 4 5 6\n", "line 2: cannot read Npc=1 2 3 4 5 6"},
        {"[map]\nUp=two\n", "line 2: cannot read Up=two"},
        {"[legend]\n. ground=Grss\n", "line 2: no tile named Grss"},
        {"[legend]\n. warp=5,8\n", "line 2: warp takes 3 numbers"},
        {"[legend]\n. blocked=1\n", "line 2: blocked takes 0 numbers"},
        {"[legend]\n. shiny\n", "line 2: unknown word shiny"},
        {"[legend]\n. ground=Grass\n. ground=Path\n", "line 3: a second legend for ."},
        {"[cells]\n", "line 1: unknown part [cells]"},
        {"Name=Town\n", "line 1: text before [map]"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(ReadMapText(c.text, error)) << c.error;
        EXPECT_EQ(error, c.error);
    }
}

// The server's own writer, on a program folder of the test's own.
class CatalogueText : public ::testing::Test {
  protected:
    // The program folder is set first because the server's writer puts its files below it. The
    // tables outlive a case, so they are reset here to keep the entries of one case out of the
    // next.
    void SetUp() override {
        SetProgramFolder(folder.Path());
        fs::create_directories(folder / "data");
        ResetItemTable();
        ResetShopTable();
    }
    // The test framework makes a new fixture for each case, so each gets a folder of its own, made
    // before SetUp runs.
    TempFolder folder;
};

TEST_F(CatalogueText, ATextGivesTheFileTheServerWritesForTheSameEntries) {
    // Line ends with a carriage return, a section name in small letters, spaces around a key and
    // its value, and the left out item 2 must make no difference to the bytes.
    const std::string text =
        "; gold first\r\n"
        "[ITEM1]\r\nName=Gold\r\nPic=12\r\nType=12\r\n"
        "[item3]\r\n  Name = Red Potion \r\nType=5\r\nData1=12\r\n";
    std::string error;
    const auto bytes = CatalogueFileFromText(Catalogue::Items, text, error);
    ASSERT_TRUE(bytes) << error;

    // The same two entries, set straight in the server's table. The bytes can match only if
    // Type=12 and Type=5 in the text are the numbers of these two constants.
    Items[1].Name = "Gold";
    Items[1].Pic = 12;
    Items[1].Type = ItemTypeCurrency;
    Items[3].Name = "Red Potion";
    Items[3].Type = ItemTypePotionAddHP;
    Items[3].Data1 = 12;
    ASSERT_TRUE(WriteAllItems());
    EXPECT_EQ(*bytes, *ReadWholeFile(folder / "data" / "items.ini"));
}

TEST_F(CatalogueText, AKeyThatWouldNotReadBackAsWrittenIsRefused) {
    const struct {
        Catalogue catalogue;
        std::string text;
        std::string line;
    } cases[] = {
        {Catalogue::Items, "[ITEM1]\nName=Gold\nDat1=5\n", "line 3"},
        {Catalogue::Items, "[ITEM1]\nName=A name of twenty-one!\n", "line 2"},
        {Catalogue::Items, "[ITEM1]\nData1=12abc\n", "line 2"},
        {Catalogue::Items, "[ITEM256]\nName=Gold\n", "line 2"},
        {Catalogue::Items, "Name=Gold\n", "line 1"},
        {Catalogue::Npcs, "[NPC1]\nRange=300\n", "line 2"},
        {Catalogue::Shops, "[SHOP1]\nGiveItem9=1\n", "line 2"},
        {Catalogue::Spells, "[SPELL1]\nLevelReq=3\n", "line 2"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(CatalogueFileFromText(c.catalogue, c.text, error)) << c.text;
        EXPECT_TRUE(error.starts_with(c.line + ":")) << error;
    }
}

// The world folder of the repository and the builder, as the build knows them.
const fs::path WorldSource = VELMAR_WORLD_DIR;
const fs::path MakeWorld = VELMAR_MAKE_WORLD;

// Paths are kept relative to the folder, so they can be compared with names such as maps/map2.dat.
// Folders are left out, since their times change when a file within them is replaced.
std::map<fs::path, fs::file_time_type> FileTimes(const fs::path& folder) {
    std::map<fs::path, fs::file_time_type> times;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        if (entry.is_regular_file()) {
            times[fs::relative(entry.path(), folder)] = entry.last_write_time();
        }
    }
    return times;
}

// Runs the builder through the shell; the quotes keep a path with spaces in one piece. 0 means
// that the builder ran and succeeded.
int Build(const fs::path& world, const fs::path& server) {
    const std::string command =
        MakeWorld.string() + " '" + world.string() + "' '" + server.string() + "'";
    return std::system(command.c_str());
}

TEST(WorldBuilder, BuildingAgainRewritesOnlyWhatTheTextChanged) {
    TempFolder temp;
    // The case edits the texts, so it works on a copy and leaves the repository alone.
    fs::copy(WorldSource, temp / "world", fs::copy_options::recursive);
    ASSERT_EQ(Build(temp / "world", temp / "server"), 0);
    const auto first = FileTimes(temp / "server");
    EXPECT_TRUE(first.contains("maps/map1.dat"));
    EXPECT_TRUE(first.contains("data/items.ini"));

    // Time stamps would show a rewrite even within the same second.
    const auto later = fs::file_time_type::clock::now() - std::chrono::hours(1);
    // With all files set an hour back, one that a later build writes again stands out by its time.
    for (const auto& [file, time] : first) {
        fs::last_write_time(temp / "server" / file, later);
    }
    ASSERT_EQ(Build(temp / "world", temp / "server"), 0);
    for (const auto& [file, time] : FileTimes(temp / "server")) {
        EXPECT_EQ(time, later) << file << " was rewritten";
    }

    // The comment changes the text but not the record made from it, so no built file may be
    // written. The unnamed stream closes at the end of the statement, which puts the text on disk
    // before the builder starts.
    std::ofstream(temp / "world" / "maps" / "map2.txt", std::ios::app) << "; a comment\n";
    ASSERT_EQ(Build(temp / "world", temp / "server"), 0);
    for (const auto& [file, time] : FileTimes(temp / "server")) {
        EXPECT_EQ(time, later) << file << " was rewritten for a comment";
    }
    std::string text = *ReadWholeFile(temp / "world" / "maps" / "map2.txt");
    // The old name with its key is 21 characters long. If the map no longer holds that name, find
    // returns npos and replace throws, so renaming the map means changing this line too.
    text.replace(text.find("Name=Sunmeadow Fields"), 21, "Name=Sunmeadow Meadow");
    std::ofstream(temp / "world" / "maps" / "map2.txt", std::ios::trunc) << text;
    ASSERT_EQ(Build(temp / "world", temp / "server"), 0);
    for (const auto& [file, time] : FileTimes(temp / "server")) {
        // Checks both directions at once: map2.dat must have a new time, and each other file must
        // have kept the old one.
        EXPECT_EQ(time != later, file == "maps/map2.dat") << file;
    }

    // A row of a single x cannot be read, and the builder has to report that through its exit
    // status.
    std::ofstream(temp / "world" / "maps" / "map2.txt", std::ios::app) << "[layout]\nx\n";
    EXPECT_NE(Build(temp / "world", temp / "server"), 0) << "a broken text fails the build";
}

}  // namespace
