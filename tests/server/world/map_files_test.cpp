// Map files: the 2925-byte layout, the first start and loading.
#include "server/world/map_files.h"

#include "storage_fixture.h"

namespace {

// Pins the byte layout of a map file and checks what a start writes, loads and leaves alone.
// Layout tests turn a record into bytes with Image, then compare slices of them or hand them to
// DecodeMap. File tests go through the global Maps table, which the fixture clears before each
// test, and make the maps folder themselves, since loading does not create it.
std::string Image(const MapRecord& map) {
    const MapFileImage image = EncodeMap(map);
    return std::string(image.data(), image.size());
}

// Puts the lowest byte first by shifting 8 bits further each turn: 1000 is 0x03E8, so two bytes
// give E8 03. A negative number must be cast to unsigned first, which turns -2 into FE FF FF FF.
std::string LittleEndian(std::uint32_t value, int size) {
    std::string bytes;
    for (int i = 0; i < size; ++i) {
        bytes.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
    }
    return bytes;
}

class MapFiles : public StorageTest {};

TEST_F(MapFiles, AFirstStartWritesAThousandEmptyMapFilesAndLoadsThem) {
    MakeFolders({"maps"});
    Maps[3].Name = "Stale";  // loading starts from cleared maps
    int progress = 0;
    LoadMapTable([&progress] { ++progress; });
    EXPECT_EQ(progress, MapCount);

    // An empty name is 20 spaces, not zeros; the other 2905 bytes are zero, 2925 in all.
    const std::string empty = std::string(20, ' ') + std::string(2905, '\0');
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder / "maps")) {
        ++files;
        EXPECT_EQ(entry.file_size(), MapFileSize) << entry.path();
    }
    EXPECT_EQ(files, MapCount);
    EXPECT_EQ(Slurp("maps/map1.dat"), empty);
    EXPECT_EQ(Slurp("maps/map1000.dat"), empty);
    EXPECT_EQ(Maps[3], MapRecord{});
}

TEST_F(MapFiles, FieldsLieAtTheirOffsets) {
    MapRecord map;
    map.Name = "Town";
    map.MapVersion = -2;
    map.Up = 300;
    map.Left = -1;
    map.BootMap = 1000;
    map.Shop = 7;
    map.SpareByte = 9;
    // The last tile of the grid, so its place also shows where the tiles end. Its picture numbers
    // use eight different bytes, which exposes a swapped field or byte order.
    MapTile& corner = map.Tile[15][11];
    corner.Ground = 0x0102;
    corner.Mask = 0x0304;
    corner.Anim = 0x0506;
    corner.Fringe = 0x0708;
    corner.Type = TileWarp;
    corner.Arg1 = 7;
    corner.Arg2 = 3;
    corner.Arg3 = 4;
    map.Tile[1][0].Type = TileKey;
    map.Npc[1] = 11;
    map.Npc[5] = 255;
    const std::string image = Image(map);
    // Must hold before the slices below are taken, because substr throws when its offset lies past
    // the end.
    ASSERT_EQ(image.size(), 2925u);

    struct Case {
        std::size_t offset;
        // Some expected pieces contain zero bytes, so they are built with an explicit length; a
        // plain literal would end at its first zero.
        std::string bytes;
    };
    // Tiles take 15 bytes each from offset 40, row by row with x running fastest. Tile [1][0] is
    // therefore the second, and its Type, after four 2-byte numbers, is at 40 + 15 + 8 = 63. The
    // last of the 192 tiles starts at 40 + 191 * 15 = 2905, and the NPC bytes follow at 2920.
    const Case cases[] = {
        {0, "Town" + std::string(16, ' ')},
        {20, LittleEndian(static_cast<std::uint32_t>(-2), 4)},
        {25, std::string("\x2c\x01", 2)},
        {29, "\xff\xff"},
        {34, LittleEndian(1000, 2)},
        {38, "\x07\x09"},
        {40 + 1 * 15 + 8, "\x05"},
        {2905, std::string("\x02\x01\x04\x03\x06\x05\x08\x07", 8)},
        {2913, "\x02"},
        {2914, std::string("\x07\x00\x03\x00\x04\x00", 6)},
        {2920, std::string("\x0b\x00\x00\x00\xff", 5)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(image.substr(c.offset, c.bytes.size()), c.bytes) << "offset " << c.offset;
    }
}

TEST_F(MapFiles, EveryFieldReadsBackAsItWasWritten) {
    MapRecord map;
    // Exactly 20 characters, so the name fills its field with no padding.
    map.Name = "Every Field Set Here";
    map.MapVersion = 123456789;
    map.Moral = 2;
    map.Up = 1;
    map.Down = -32768;
    map.Left = 32767;
    map.Right = 4;
    map.Music = 200;
    map.BootMap = 999;
    map.BootX = 15;
    map.BootY = 11;
    map.Shop = 255;
    map.SpareByte = 1;
    // Counts the tiles from 1 to 192, giving each its own numbers. The largest, 192 * 97 = 18624,
    // still fits an Integer.
    int n = 0;
    for (int y = 0; y < MapHeight; ++y) {
        for (int x = 0; x < MapWidth; ++x) {
            MapTile& tile = map.Tile[x][y];
            tile.Ground = static_cast<Integer>(++n * 97);
            tile.Mask = static_cast<Integer>(-n);
            tile.Anim = static_cast<Integer>(n * 3);
            tile.Fringe = static_cast<Integer>(n * 5);
            tile.Type = static_cast<Byte>(n % 7);
            tile.Arg1 = static_cast<Integer>(n * 11);
            tile.Arg2 = static_cast<Integer>(-n * 13);
            tile.Arg3 = static_cast<Integer>(n * 17);
        }
    }
    for (int s = 1; s <= MapNpcSlotCount; ++s) {
        map.Npc[s] = static_cast<Byte>(s * 40);
    }
    MapRecord read;
    DecodeMap(Image(map), read);
    EXPECT_EQ(read, map);

    // A short file reads as an empty map beyond its end.
    MapRecord shortRead;
    // 30 bytes hold Up at 25 and 26 but end before Right at 31. The cut falls inside Left, which
    // is why that field is not checked.
    DecodeMap(Image(map).substr(0, 30), shortRead);
    EXPECT_EQ(shortRead.Name.Trimmed(), "Every Field Set Here");
    EXPECT_EQ(shortRead.Up, 1);
    EXPECT_EQ(shortRead.Right, 0);
    EXPECT_EQ(shortRead.Tile[0][0], MapTile{});
}

TEST_F(MapFiles, AnUploadedMapIsKeptAcrossAStartAndOnlyMissingFilesAreWritten) {
    MakeFolders({"maps"});
    Maps[5].Name = "Town";
    Maps[5].Tile[2][3].Type = TileBlocked;
    ASSERT_TRUE(WriteMapFile(5));
    const std::string uploaded = Slurp("maps/map5.dat");
    // Clears the table so that the name and tile can only return from the file.
    ResetMapTable();

    LoadMapTable();
    EXPECT_EQ(Slurp("maps/map5.dat"), uploaded);
    EXPECT_EQ(Maps[5].Name.Trimmed(), "Town");
    EXPECT_EQ(Maps[5].Tile[2][3].Type, TileBlocked);
    // A save must not leave its temporary file beside the finished one.
    EXPECT_FALSE(RegularFileExists(folder / "maps/map5.dat.tmp"));
}

TEST_F(MapFiles, WithoutTheMapsFolderEveryMapLoadsEmpty) {
    Maps[1].Name = "Stale";
    LoadMapTable();
    // The old name goes even though there is no file to read over it.
    EXPECT_EQ(Maps[1], MapRecord{});
    EXPECT_FALSE(std::filesystem::exists(folder / "maps"));
    EXPECT_FALSE(WriteMapFile(1));
}

}  // namespace
