// Names, map title and editor letters as text on the back buffer: where they stand and in which
// colour, over a two-step black shadow.
#include "client/view/text_drawing.h"

#include "client/support/view_fixture.h"
#include "client/view/chat_log.h"
#include "client/world/client_tables.h"

namespace {

// The box a text of that many characters fills at 8 pixels a character, with its shadow.
QRect TextBox(int x, int y, int length) {
    return {x, y, 8 * length + 3, 22};
}

// TextBox and the centring sums below count 8 pixels a character, so a font with any other advance
// would shift each expected place. Five letters must give exactly 40.
TEST_F(ViewTest, GameFontKeepsCharactersEightPixelsWide) {
    const QFontMetrics metrics(GameFont);
    EXPECT_EQ(metrics.horizontalAdvance(QStringLiteral("Aldor")), 40);
    EXPECT_LE(metrics.height(), 18);
}

struct TagCase {
    const char* name;
    int pk, access;
    int color;
};

TEST_F(ViewTest, NameTagsStandCentredOverTheSpriteInTheirAccessColour) {
    // The last row pairs the killer flag with access 4 and expects light red, so the flag wins
    // over the access colour.
    const TagCase cases[] = {
        {"player", 0, 0, ColorYellow},           {"moderator", 0, 1, ColorGray},
        {"game master", 0, 2, ColorCyan},        {"content editor", 0, 3, ColorBlue},
        {"head admin", 0, 4, ColorLightMagenta}, {"player killer", 1, 4, ColorLightRed},
    };
    for (const TagCase& c : cases) {
        EXPECT_EQ(NameTagColor(c.pk, c.access), TextColorRgb(c.color)) << c.name;
    }
    // Access 9 has no row above; it falls back to black.
    EXPECT_EQ(NameTagColor(0, 9), QColor(Qt::black));

    PlacePlayer(1, 3, 5, DirDown, 1);
    KnownPlayers[1].Name = "Aldor";
    KnownPlayers[1].OffsetX = 0;
    // The background must be neither the text colour nor black, or the pixel counts would take in
    // cells where nothing was drawn.
    BackBuffer.fill(Qt::darkGreen);
    {
        // The painter lives in its own block so that it has ended before the pixels are read.
        QPainter view(&BackBuffer);
        DrawPlayerNameTag(view, 1);
    }
    // x = 96 + 16 - 4 * 5 = 92, y = 160 - 20 = 140.
    const QRgb yellow = TextColorRgb(ColorYellow).rgb();
    const QRect box = TextBox(92, 140, 5);
    const int inBox = CountColour(box, yellow);
    EXPECT_GT(inBox, 20);
    // Counting the whole buffer and getting the same number proves that no yellow pixel lies
    // outside the box.
    EXPECT_EQ(CountColour(BackBuffer.rect(), yellow), inBox) << "nothing outside the name's box";
    EXPECT_GT(CountColour(box, Black()), 20) << "the shadow";
}

TEST_F(ViewTest, MapTitleIsCentredAndColouredByTheMapsMoral) {
    // Half the length is cut to a whole number before it is multiplied: 5 characters give 256 - 8
    // * 2 = 240, and 6 give 256 - 8 * 3 = 232. A name tag instead moves by 4 pixels a character.
    EXPECT_EQ(MapTitleX(5), 240);
    EXPECT_EQ(MapTitleX(6), 232);
    EXPECT_EQ(MapTitleX(0), 256);
    const std::pair<int, int> morals[] = {{MapMoralNone, ColorLightRed},
                                          {MapMoralSafeZone, ColorBrightWhite}};
    for (const auto& [moral, color] : morals) {
        CurrentMap.Name = "  Haven  ";
        CurrentMap.Moral = static_cast<Byte>(moral);
        // Each moral starts from a fresh background, so the first title's pixels cannot be counted
        // for the second.
        BackBuffer.fill(Qt::darkGreen);
        {
            QPainter view(&BackBuffer);
            DrawMapTitle(view);
        }
        const QRgb colour = TextColorRgb(color).rgb();
        const int inBox = CountColour(TextBox(240, 1, 5), colour);
        EXPECT_GT(inBox, 20) << moral;
        EXPECT_EQ(CountColour(BackBuffer.rect(), colour), inBox) << moral;
    }
}

TEST_F(ViewTest, EditorLettersMarkEachCellType) {
    const std::pair<int, int> typed[] = {
        {TileBlocked, ColorLightRed}, {TileWarp, ColorLightBlue},
        {TileItem, ColorBrightWhite}, {TileNpcAvoid, ColorBrightWhite},
        {TileKey, ColorBrightWhite},  {TileKeyOpen, ColorBrightWhite},
    };
    for (int i = 0; i < 6; ++i) {
        // The six types go into columns 1 to 6 of row 2, which leaves column 0 as an untouched
        // neighbour.
        CurrentMap.Tile[i + 1][2].Type = static_cast<Byte>(typed[i].first);
    }
    CurrentMap.Tile[8][2].Type = 7;  // no letter above 6, nor for 0
    BackBuffer.fill(Qt::darkGreen);
    {
        QPainter view(&BackBuffer);
        DrawEditorCellLetters(view);
    }
    const QRgb ground = QColor(Qt::darkGreen).rgb();
    for (int i = 0; i < 6; ++i) {
        const QRect cell(TileSize * (i + 1), TileSize * 2, TileSize, TileSize);
        EXPECT_GT(CountColour(cell, TextColorRgb(typed[i].second).rgb()), 5) << typed[i].first;
    }
    // Column 8 holds type 7, and the test gives 0, 7 and 9 no type at all. Each pixel of these
    // cells must still be ground, which also shows that no letter spills over from column 6 into
    // column 7.
    for (int x : {0, 7, 8, 9}) {
        const QRect cell(TileSize * x, TileSize * 2, TileSize, TileSize);
        EXPECT_EQ(CountColour(cell, ground), TileSize * TileSize) << "cell " << x;
    }
}

}  // namespace
