// The map cache: the file's byte layout, its round trip, the missing folder, and files that
// cannot be trusted.
#include "client/world/map_cache.h"

#include <cstdint>
#include <fstream>

#include "client/support/map_fixture.h"
#include "common/atomic_file.h"
#include "common/ini_file.h"

namespace {

// Checks the cached map format twice over: byte by byte against fixed offsets, and as files under
// the maps folder. LittleEndianAt reads a signed number of 2 or 4 bytes straight from an image, so
// the layout test does not lean on the decoder. The file tests work through the global StagingMap,
// which SaveCachedMap writes out and LoadCachedMap fills. For that reason they change StagingMap
// between a save and a load, and look at it again after a failure.
std::int32_t LittleEndianAt(const CachedMapImage& image, std::size_t offset, int size) {
    std::uint32_t bits = 0;
    for (int i = 0; i < size; ++i) {
        // The step through unsigned char matters where char is signed: a byte such as 0xFD would
        // otherwise widen to a negative number and set all the bits above it.
        bits |= static_cast<std::uint32_t>(static_cast<unsigned char>(image[offset + i]))
                << (8 * i);
    }
    // The narrow cast brings back the sign of a two-byte field: 0xFFFD becomes -3 and not 65533.
    return size == 2 ? static_cast<std::int16_t>(bits) : static_cast<std::int32_t>(bits);
}

TEST(MapCacheImage, FieldsLieAtTheirOffsets) {
    // The four bytes of this revision all differ, so the order 04 03 02 01 can come only from a
    // little-endian write.
    const CachedMapImage image = EncodeCachedMap(SampleMap(0x01020304));
    EXPECT_EQ(std::string(image.data(), 20), "Dale" + std::string(16, ' '));
    EXPECT_EQ(std::string(image.data() + 20, 4), std::string("\x04\x03\x02\x01", 4));
    EXPECT_EQ(image[24], 1);                      // Moral
    EXPECT_EQ(LittleEndianAt(image, 27, 2), -3);  // Down
    EXPECT_EQ(LittleEndianAt(image, 31, 2), 1000);
    EXPECT_EQ(static_cast<unsigned char>(image[33]), 5);    // Music
    EXPECT_EQ(LittleEndianAt(image, 34, 2), 12);            // BootMap
    EXPECT_EQ(static_cast<unsigned char>(image[38]), 255);  // Shop, with no spare byte after it
    // Cell (1, 0) follows (0, 0); cell (15, 11) takes bytes 2904 to 2918.
    EXPECT_EQ(LittleEndianAt(image, 39, 2), 1000);
    EXPECT_EQ(LittleEndianAt(image, 39 + 15, 2), 1001);
    // Cells lie row by row, 15 bytes each, after 39 bytes of header. Cell (15, 11) is number 11 *
    // 16 + 15 = 191, and 39 + 191 * 15 = 2904.
    const std::size_t last = 39 + (11 * 16 + 15) * 15;
    ASSERT_EQ(last, 2904U);
    EXPECT_EQ(LittleEndianAt(image, last, 2), 1191);
    EXPECT_EQ(LittleEndianAt(image, last + 2, 2), -191);
    EXPECT_EQ(image[last + 8], 191 % 7);
    EXPECT_EQ(LittleEndianAt(image, last + 11, 2), -32768);
    EXPECT_EQ(LittleEndianAt(image, last + 13, 2), -192);
    EXPECT_EQ(static_cast<unsigned char>(image[2919]), 251);  // Npc(1)
    EXPECT_EQ(static_cast<unsigned char>(image[2923]), 255);  // Npc(5), the last byte
}

TEST(MapCacheImage, DecodesWhatItEncodesAndOnlyWholeImages) {
    const MapRecord map = SampleMap();
    const CachedMapImage image = EncodeCachedMap(map);
    // The length is passed along because the image holds zero bytes, at which a plain C string
    // would end.
    const std::string bytes(image.data(), image.size());
    const auto decoded = DecodeCachedMap(bytes);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(*decoded, map);
    // One byte too few, one too many and none at all are each refused, so the exact length is part
    // of the format.
    EXPECT_FALSE(DecodeCachedMap(bytes.substr(0, CachedMapSize - 1)));
    EXPECT_FALSE(DecodeCachedMap(bytes + '\0'));
    EXPECT_FALSE(DecodeCachedMap(""));
}

using MapCacheFiles = MapTest;

TEST_F(MapCacheFiles, SavingMakesTheMissingFolderAndAWholeFile) {
    ASSERT_FALSE(std::filesystem::exists(folder / "maps"));
    StagingMap = SampleMap(9);
    ASSERT_TRUE(SaveCachedMap(3));
    const std::filesystem::path file = folder / "maps" / "map3.map";
    EXPECT_EQ(CachedMapPath(3), file);
    EXPECT_TRUE(RegularFileExists(file));
    EXPECT_TRUE(PathExists("maps/map3.map", false));
    EXPECT_EQ(std::filesystem::file_size(file), 2924U);
    // The temporary name must be gone once the save has succeeded.
    EXPECT_FALSE(std::filesystem::exists(folder / "maps" / "map3.map.tmp"));
    EXPECT_EQ(ReadCachedMapVersion(3), 9);

    // StagingMap is emptied first, so the sample can only come back from the file.
    StagingMap = MapRecord{};
    ASSERT_TRUE(LoadCachedMap(3));
    EXPECT_EQ(StagingMap, SampleMap(9));

    // Writing again replaces the file whole.
    StagingMap = SampleMap(10);
    ASSERT_TRUE(SaveCachedMap(3));
    EXPECT_EQ(ReadCachedMapVersion(3), 10);
    EXPECT_EQ(std::filesystem::file_size(file), 2924U);
}

TEST_F(MapCacheFiles, MissingOrDamagedFilesCountAsNoCopy) {
    EXPECT_FALSE(RegularFileExists(CachedMapPath(4)));
    EXPECT_FALSE(ReadCachedMapVersion(4));
    EXPECT_FALSE(LoadCachedMap(4));

    std::filesystem::create_directories(folder / "maps");
    const CachedMapImage image = EncodeCachedMap(SampleMap());
    // The first 100 bytes include the revision at offset 20, yet reading just the version must
    // fail too: a file counts only at its full length.
    ASSERT_TRUE(ReplaceFile(CachedMapPath(4), std::string_view(image.data(), 100)));
    // A map unlike the one in the file shows that a failed load leaves StagingMap as it was.
    StagingMap = SampleMap(77);
    EXPECT_FALSE(ReadCachedMapVersion(4));
    EXPECT_FALSE(LoadCachedMap(4));
    EXPECT_EQ(StagingMap, SampleMap(77));
    EXPECT_FALSE(RegularFileExists(folder / "maps"));  // a folder is no file
}

TEST_F(MapCacheFiles, AnUnwritableCacheIsReportedAndLeavesTheMap) {
    // A file where the maps folder should be: neither the folder nor the cache file can be made.
    std::ofstream(folder / "maps") << "in the way";
    StagingMap = SampleMap();
    EXPECT_FALSE(SaveCachedMap(5));
    EXPECT_EQ(StagingMap, SampleMap());
    EXPECT_FALSE(ReadCachedMapVersion(5));
}

}  // namespace
