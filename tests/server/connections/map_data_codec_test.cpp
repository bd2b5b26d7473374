// "MAPDATA": the field layout, the round trip, and how an upload's bad or missing fields are read.
#include "server/connections/map_data_codec.h"

#include <functional>
#include <string>
#include <vector>

#include "common/wire.h"

#include <gtest/gtest.h>

namespace {

// The piece of the first field of cell (x, y).
std::size_t CellPiece(int x, int y) {
    // Fourteen pieces come before the cells: the command word, the map number and twelve header
    // fields. Each cell takes 8 pieces and each row 16 cells. Cell (1, 0) starts at 22, (0, 1) at
    // 142 and (15, 11) at 1542, so the cells end at 1549 and the NPC pieces start at 1550.
    return 14 + 8 * (16 * y + x);
}

// Cuts off the closing byte 237 and splits the rest. Each field is followed by its separator, so
// the result ends with one empty piece. The message must not be empty, because back() is called on
// it.
std::vector<std::string> Pieces(const std::string& message) {
    EXPECT_EQ(message.back(), static_cast<char>(237));
    return SplitMessage(std::string_view(message).substr(0, message.size() - 1));
}

// A map whose every field holds a value of its own, negative ones and the ends of the widths
// included.
MapRecord FilledMap() {
    MapRecord map;
    map.Name = "Old Quarry";
    map.MapVersion = 41;
    map.Moral = 1;
    map.Up = 2;
    map.Down = -3;
    // Left and Right take the two ends of the 16-bit range, and Music the top of a byte.
    map.Left = 32767;
    map.Right = -32768;
    map.Music = 255;
    map.BootMap = 999;
    map.BootX = 15;
    map.BootY = 11;
    map.Shop = 6;
    // The message has no piece for this field; a value other than 0 lets the round trip show that
    // it stays behind.
    map.SpareByte = 77;
    // Counts the cells in the order the message carries them, rows outer and columns inner, so n
    // is 16 * y + x and runs from 0 to 191.
    int n = 0;
    for (int y = 0; y < MapHeight; ++y) {
        for (int x = 0; x < MapWidth; ++x) {
            MapTile& tile = map.Tile[x][y];
            // Runs from -300 in the first cell to 191 * 7 - 300 = 1037 in the last, which covers
            // negative and positive tiles.
            tile.Ground = static_cast<Integer>(n * 7 - 300);
            tile.Mask = static_cast<Integer>(n + 1);
            tile.Anim = static_cast<Integer>(n + 2);
            tile.Fringe = static_cast<Integer>(-n);
            tile.Type = static_cast<Byte>(n % 7);
            tile.Arg1 = static_cast<Integer>(n * 3);
            tile.Arg2 = static_cast<Integer>(x);
            tile.Arg3 = static_cast<Integer>(y);
            ++n;
        }
    }
    for (int j = 1; j <= MapNpcSlotCount; ++j) {
        // Slots count from 1, giving 251 to 255, the last being the largest value a byte holds.
        map.Npc[j] = static_cast<Byte>(250 + j);
    }
    return map;
}

TEST(MapDataMessage, ClearedMapIsItsNumberAnEmptyNameAndZeros) {
    // Two separators stand together after "12": the first ends the map number, the second the
    // empty name.
    std::string expected = std::string("MAPDATA") + '\0' + "12" + '\0' + '\0';
    // Pieces 3 to 1554 are 1552 zeros: 11 header fields after the name, 192 cells of 8 fields, and
    // 5 NPC slots.
    for (int field = 3; field <= 1554; ++field) {
        expected += "0";
        expected += '\0';
    }
    expected += static_cast<char>(237);
    EXPECT_EQ(MapDataMessage(12, MapRecord{}), expected);
}

TEST(MapDataMessage, FieldsStandInTheirPieces) {
    const auto pieces = Pieces(MapDataMessage(12, FilledMap()));
    // The two extra pieces are the command word in front and the empty piece after the last
    // separator.
    ASSERT_EQ(pieces.size(), static_cast<std::size_t>(MapDataFieldCount + 2));
    EXPECT_EQ(pieces.back(), "");
    const std::vector<std::string> header = {"MAPDATA", "12", "Old Quarry", "41",     "1",
                                             "2",       "-3", "32767",      "-32768", "255",
                                             "999",     "15", "11",         "6"};
    EXPECT_EQ(std::vector<std::string>(pieces.begin(), pieces.begin() + 14), header);
    // Rows outer, columns inner: (1, 0) is the second cell, (0, 1) the seventeenth.
    const std::vector<std::string> cell10 = {"-293", "2", "3", "-1", "1", "3", "1", "0"};
    // Here n is 16: Ground is 16 * 7 - 300 = -188, Mask 17, Anim 18, Fringe -16, Type 16 % 7 = 2
    // and Arg1 48, followed by x and y.
    const std::vector<std::string> cell01 = {"-188", "17", "18", "-16", "2", "48", "0", "1"};
    const std::vector<std::string> cellLast = {"1037", "192", "193", "-191",
                                               "2",    "573", "15",  "11"};
    auto cell = [&](int x, int y) {
        auto first = pieces.begin() + static_cast<std::ptrdiff_t>(CellPiece(x, y));
        return std::vector<std::string>(first, first + 8);
    };
    EXPECT_EQ(cell(1, 0), cell10);
    EXPECT_EQ(cell(0, 1), cell01);
    EXPECT_EQ(cell(15, 11), cellLast);
    // The five NPC slots close the message, directly after the last cell.
    EXPECT_EQ(std::vector<std::string>(pieces.begin() + 1550, pieces.begin() + 1555),
              (std::vector<std::string>{"251", "252", "253", "254", "255"}));
}

TEST(MapDataMessage, UploadReadsBackEveryFieldButVersionAndSpareByte) {
    const MapRecord sent = FilledMap();
    MapRecord stored;
    // Values unlike the 41 and 77 in the sent map, so that overwriting either field would show.
    stored.MapVersion = 5;
    stored.SpareByte = 9;
    // The message names map 40, yet the reader gets only the pieces and the record; choosing the
    // record is up to the caller.
    ReadMapDataFields(Pieces(MapDataMessage(40, sent)), stored);
    MapRecord expected = sent;
    expected.MapVersion = 5;
    expected.SpareByte = 9;
    EXPECT_EQ(stored, expected);
}

// Pieces of an upload of FilledMap with one piece replaced.
std::vector<std::string> UploadWith(std::size_t piece, const std::string& text) {
    auto pieces = Pieces(MapDataMessage(12, FilledMap()));
    // at() throws for a piece number outside the message, so a wrong index in a case cannot pass
    // unnoticed.
    pieces.at(piece) = text;
    return pieces;
}

TEST(ReadMapDataFields, EachFieldIsReadOnItsOwn) {
    struct Case {
        const char* what;
        std::vector<std::string> pieces;
        std::function<void(MapRecord&)> change;  // what the upload changes in a blank record
    };
    // Each case spoils one piece, named by its position: 4 is Moral, 9 Music, 13 Shop, and so on.
    // Keeping the old value means 0 here, because every upload is read into a blank record. Values
    // out of range are skipped, while text without a number counts as 0.
    const Case cases[] = {
        {"a byte above 255 keeps the old value", UploadWith(4, "300"),
         [](MapRecord& m) { m.Moral = 0; }},
        {"a negative byte keeps the old value", UploadWith(9, "-1"),
         [](MapRecord& m) { m.Music = 0; }},
        {"a 16-bit value beyond its range keeps the old value", UploadWith(5, "40000"),
         [](MapRecord& m) { m.Up = 0; }},
        {"a cell's tile beyond its range keeps the old value",
         UploadWith(CellPiece(3, 2), "-32769"), [](MapRecord& m) { m.Tile[3][2].Ground = 0; }},
        {"a number beyond 64 bits keeps the old value", UploadWith(1554, "99999999999999999999999"),
         [](MapRecord& m) { m.Npc[5] = 0; }},
        {"halves round to even", UploadWith(13, "2.5"), [](MapRecord& m) { m.Shop = 2; }},
        {"halves round to even upwards", UploadWith(11, "3.5"), [](MapRecord& m) { m.BootX = 4; }},
        {"the leading number counts", UploadWith(12, " 7abc"), [](MapRecord& m) { m.BootY = 7; }},
        {"no number reads as 0", UploadWith(10, "north"), [](MapRecord& m) { m.BootMap = 0; }},
        {"an empty name blanks the name", UploadWith(2, ""), [](MapRecord& m) { m.Name = ""; }},
        {"a long name keeps its first 20 characters", UploadWith(2, "The Long Winding Road North"),
         [](MapRecord& m) { m.Name = "The Long Winding Roa"; }},
        {"the name is stored as sent", UploadWith(2, "  Cave "),
         [](MapRecord& m) { m.Name = "  Cave "; }},
        {"the map number and version are not read", UploadWith(1, "junk"), [](MapRecord&) {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MapRecord stored;
        ReadMapDataFields(c.pieces, stored);
        // All fields beside the changed one must still arrive, so the expectation starts from the
        // full map. Version and SpareByte are not read and stay at the blank record's 0.
        MapRecord expected = FilledMap();
        expected.MapVersion = 0;
        expected.SpareByte = 0;
        c.change(expected);
        EXPECT_EQ(stored, expected);
    }
}

TEST(ReadMapDataFields, MissingFieldsLeaveTheRecordAsItWas) {
    const auto full = Pieces(MapDataMessage(12, FilledMap()));
    MapRecord old;
    old.Name = "Before";
    old.Moral = 1;
    for (int j = 1; j <= MapNpcSlotCount; ++j) {
        old.Npc[j] = 9;
    }

    // A message that ends after the cells: the piece after the last separator is not a field.
    std::vector<std::string> cellsOnly(full.begin(), full.begin() + 1550);
    // The slice holds pieces 0 to 1549, and the added empty piece is what splitting leaves after
    // the last separator. Taken for a field, it would stand where the first NPC belongs.
    cellsOnly.push_back("");
    MapRecord stored = old;
    ReadMapDataFields(cellsOnly, stored);
    MapRecord expected = FilledMap();
    expected.MapVersion = 0;
    expected.SpareByte = 0;
    // With no NPC pieces in the message, the slots keep their old 9s while everything before them
    // is replaced.
    expected.Npc = old.Npc;
    EXPECT_EQ(stored, expected);

    // Only the name and a trailing piece without its separator.
    stored = old;
    // The last piece, "1", has no separator after it and is not a field. The "3" is the version,
    // which is not read, so the name is the one change.
    ReadMapDataFields({"MAPDATA", "12", "Cave", "3", "1"}, stored);
    MapRecord nameOnly = old;
    nameOnly.Name = "Cave";
    EXPECT_EQ(stored, nameOnly);

    stored = old;
    // Nothing follows the command word but the trailing piece, so even the name stays "Before".
    ReadMapDataFields({"MAPDATA", ""}, stored);
    EXPECT_EQ(stored, old);
}

}  // namespace
