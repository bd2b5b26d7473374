// The map view drawn into the back buffer from sheets of known colours: which sheet cell shows
// where, in which layer order, with black left transparent.
#include "client/view/map_renderer.h"

#include <cstdint>
#include <limits>

#include "client/support/view_fixture.h"
#include "client/world/client_tables.h"

namespace {

// The colour has to differ from every sheet colour and from black, or an untouched pixel could
// pass for a drawn one.
constexpr QRgb Marker = 0xff123456u;  // what lay on the back buffer before a copy

// A sample in the left (black on object tiles) and the right half of a cell.
QPoint LeftOf(int x, int y) {
    // With cells of 32 pixels, cell (3, 2) is sampled at (100, 84) on the left and at (120, 84) on
    // the right.
    return {TileSize * x + 4, TileSize * y + 20};
}
QPoint RightOf(int x, int y) {
    return {TileSize * x + 24, TileSize * y + 20};
}

// The ints are what goes into the tile, the animation phase and the door table. The two colours
// are what the left and right samples must show afterwards.
struct CellCase {
    const char* name;
    int ground, mask, anim, phase, door;
    QRgb left, right;
};

TEST_F(ViewTest, GroundMaskAndAnimationLayersOfACell) {
    // The sheet is 7 tiles wide, so tile 8 is column 1, row 1. Tiles 14 and 15 are black in their
    // left half. Mask and anim copies skip black and let the ground through there, while the
    // ground copy keeps it. A mask or anim of 0 means none, but a ground of 0 draws tile 0.
    const CellCase cases[] = {
        {"ground 8 is column 1, row 1", 8, 0, 0, 0, 0, TileColour(8), TileColour(8)},
        {"mask over ground, black left open", 0, 14, 0, 0, 0, TileColour(0), TileColour(14)},
        {"phase 1 shows the anim in place of the mask", 0, 14, 15, 1, 0, TileColour(0),
         TileColour(15)},
        {"phase 1 without anim keeps the mask", 0, 14, 0, 1, 0, TileColour(0), TileColour(14)},
        {"anim without mask shows only ground in phase 0", 0, 0, 15, 0, 0, TileColour(0),
         TileColour(0)},
        {"an open door hides the mask", 0, 14, 0, 0, 1, TileColour(0), TileColour(0)},
        {"an open door still shows the anim", 0, 14, 15, 1, 1, TileColour(0), TileColour(15)},
        {"the ground copies its black", 14, 0, 0, 0, 0, Black(), TileColour(14)},
        {"a ground outside the sheet draws nothing", 999, 0, 0, 0, 0, Marker, Marker},
        {"a mask outside the sheet draws nothing", 3, 500, 0, 0, 0, TileColour(3), TileColour(3)},
    };
    for (const CellCase& c : cases) {
        SCOPED_TRACE(c.name);
        // All cases share this one cell, so each turn sets every field again, or a mask from the
        // case before would leak into the next.
        MapTile& tile = CurrentMap.Tile[3][2];
        tile.Ground = static_cast<Integer>(c.ground);
        tile.Mask = static_cast<Integer>(c.mask);
        tile.Anim = static_cast<Integer>(c.anim);
        AnimPhase = static_cast<Byte>(c.phase);
        DoorOpened[3][2] = static_cast<Byte>(c.door);
        BackBuffer.fill(Marker);
        {
            // The inner block ends the painter before the pixels are read and before the next turn
            // refills the buffer.
            QPainter view(&BackBuffer);
            DrawGroundAndMaskTile(view, 3, 2);
        }
        EXPECT_EQ(At(LeftOf(3, 2).x(), LeftOf(3, 2).y()), c.left);
        EXPECT_EQ(At(RightOf(3, 2).x(), RightOf(3, 2).y()), c.right);
        // The sample is the pixel just left of the cell, (95, 64), which a copy one pixel too wide
        // or misplaced would overwrite.
        EXPECT_EQ(At(TileSize * 3 - 1, TileSize * 2), Marker) << "the copy stays in its cell";
    }
}

TEST_F(ViewTest, LayersStackItemsThenNpcsThenPlayersThenFringe) {
    for (int y = 0; y < MapHeight; ++y) {
        for (int x = 0; x < MapWidth; ++x) {
            // A solid tile everywhere gives each gap in the upper layers a known colour, so a
            // transparent pixel reads as tile 2.
            CurrentMap.Tile[x][y].Ground = 2;
        }
    }
    MapItems[1] = {1, 0, 0, 5, 5};                   // item 1: picture 0 alone
    MapItems[2] = {3, 0, 0, 9, 5};                   // item 3: picture 2, under a player
    MapNpcs[4] = {2, 6, 5, DirDown, 0, 0, 0, 0, 0};  // NPC 2: sprite 1
    PlacePlayer(1, 7, 5, DirDown, 2);
    // The fringe tile is black in its left half. One sample at x + 8 therefore finds the player
    // and one at x + 24 the fringe above him.
    CurrentMap.Tile[7][5].Fringe = 16;  // half of it over the local player
    PlacePlayer(3, 9, 5, DirDown, 3);
    PlacePlayer(4, 8, 5, DirDown, 3, 2);  // on another map: not drawn
    {
        QPainter view(&BackBuffer);
        DrawMapLayers(view);
    }
    // The sprite top in row 5 is 160 - 4 = 156. Samples 16 rows down, at 172, lie well inside the
    // cell.
    const int sprite = TileSize * 5 - 4;  // sprites stand 4 pixels higher than their cell
    // The sheet holds three frames for each direction side by side, so a frame's column is three
    // times the direction plus the frame.
    const int standingDown = 3 * DirDown + SpriteFrameStanding;
    EXPECT_EQ(At(TileSize * 5 + 20, TileSize * 5 + 8), ItemColour(0));
    EXPECT_EQ(At(TileSize * 5 + 20, TileSize * 5 + 24), TileColour(2)) << "item black is open";
    EXPECT_EQ(At(TileSize * 6 + 20, sprite + 16), SpriteColour(1, standingDown)) << "the NPC";
    EXPECT_EQ(At(TileSize * 7 + 8, sprite + 16), SpriteColour(2, standingDown))
        << "the player under the fringe's black half";
    EXPECT_EQ(At(TileSize * 7 + 24, sprite + 16), TileColour(16)) << "the fringe over the player";
    EXPECT_EQ(At(TileSize * 9 + 20, sprite + 16), SpriteColour(3, standingDown))
        << "the player over the item";
    // The sprite is black in its outer columns, so at x + 2 the item below shows through, while at
    // x + 20 the player covers it.
    EXPECT_EQ(At(TileSize * 9 + 2, TileSize * 5 + 8), ItemColour(2))
        << "the item under the sprite's black columns";
    EXPECT_EQ(At(TileSize * 8 + 20, sprite + 16), TileColour(2)) << "a player on another map";
}

TEST_F(ViewTest, SpritesSlideFromTheirOffsetAndClipAtTheTop) {
    PlacePlayer(1, 4, 0, DirDown, 1);
    PlacePlayer(2, 4, 3, DirRight, 2);
    // The player is already in column 4, and the offset moves the drawing back by one cell: 128 -
    // 32 = 96, the left edge of column 3.
    KnownPlayers[2].OffsetX = -32;  // just stepped right: drawn on the old cell, stepping
    BackBuffer.fill(Marker);
    {
        QPainter view(&BackBuffer);
        DrawPlayerSprite(view, 1);
        DrawPlayerSprite(view, 2);
    }
    // Row 0: drawn from y 0 with the sprite's 4 top rows left out.
    EXPECT_EQ(At(TileSize * 4 + 20, 0), SpriteColour(1, 3 * DirDown));
    // In row 0 the sprite would start at y = -4. With 4 of its 32 rows cut off 28 remain, so y =
    // 27 is the last one drawn and 28 is untouched.
    EXPECT_EQ(At(TileSize * 4 + 20, 27), SpriteColour(1, 3 * DirDown));
    EXPECT_EQ(At(TileSize * 4 + 20, 28), Marker);
    // The band lies in the sprite's top rows. If the sprite were pushed down to y = 0 instead of
    // cut, the band would appear here. Player 2 is drawn further down and shows that the band
    // exists.
    EXPECT_EQ(CountColour(QRect(0, 0, ViewWidth, TileSize), SpriteBandColour()), 0);
    const int left = TileSize * 3;
    const int top = TileSize * 3 - 4;
    EXPECT_EQ(At(left + 20, top + 16), SpriteColour(2, 3 * DirRight + SpriteFrameStepping));
    EXPECT_EQ(At(left + 20, top + 1), SpriteBandColour());
    EXPECT_EQ(At(left + 2, top + 16), Marker) << "the sprite's black columns";
}

// sinceStrike is added to a fixed strike time to give the tick, so each row states an age in
// milliseconds and not a moment. The offsets are the pixels still to go in a step, and frame is
// the expected result.
struct FrameCase {
    const char* name;
    int striking;
    int sinceStrike;
    int dir, offsetX, offsetY;
    int frame;
};

TEST(SpriteFrameTest, FrameFollowsDirectionSlideAndStrike) {
    constexpr std::int32_t strikeAt = 50000;
    // Offsets shrink to 0 as a step goes on. Up and left show frame 1 in the second half, and a
    // standing player has offset 0, so he keeps frame 1. Down and right show it in the first half
    // and come to rest on frame 0. A strike overrides this with frame 2 while it is fresh. Later,
    // with Striking still set, the frame is 0 whatever the direction, as the row at 600 ms shows.
    const FrameCase cases[] = {
        {"standing facing up steps", 0, 5000, DirUp, 0, 0, 1},
        {"standing facing down stands", 0, 5000, DirDown, 0, 0, 0},
        {"standing facing left steps", 0, 5000, DirLeft, 0, 0, 1},
        {"standing facing right stands", 0, 5000, DirRight, 0, 0, 0},
        {"first half of a step up", 0, 5000, DirUp, 0, 24, 0},
        {"second half of a step up", 0, 5000, DirUp, 0, 12, 1},
        {"first half of a step down", 0, 5000, DirDown, 0, -24, 1},
        {"second half of a step down", 0, 5000, DirDown, 0, -12, 0},
        {"first half of a step right", 0, 5000, DirRight, -20, 0, 1},
        {"first half of a step left", 0, 5000, DirLeft, 20, 0, 0},
        {"a direction out of range", 0, 5000, 7, 0, 0, 0},
        {"a fresh strike", 1, 100, DirUp, 0, 0, 2},
        {"a strike 499 ms old", 1, 499, DirLeft, 0, 0, 2},
        {"a strike 600 ms old stands, even facing up", 1, 600, DirUp, 0, 0, 0},
    };
    for (const FrameCase& c : cases) {
        EXPECT_EQ(SpriteFrame(c.striking, strikeAt, c.dir, c.offsetX, c.offsetY,
                              strikeAt + c.sinceStrike),
                  c.frame)
            << c.name;
    }
    // Across the wrap of the tick a strike keeps its frame for as long as anywhere else.
    constexpr std::int32_t lateStrike = std::numeric_limits<std::int32_t>::max() - 99;
    constexpr std::int32_t wrapped = std::numeric_limits<std::int32_t>::min();
    EXPECT_EQ(SpriteFrame(1, lateStrike, DirUp, 0, 0, wrapped + 399), SpriteFrameStriking);
    EXPECT_EQ(SpriteFrame(1, lateStrike, DirUp, 0, 0, wrapped + 400), SpriteFrameStanding);
}

TEST_F(ViewTest, DrawingEndsAStrikeAfterASecond) {
    PlacePlayer(1, 4, 4, DirDown, 1);
    MapNpcs[1] = {1, 2, 2, DirDown, 0, 0, 0, 1, 0};
    KnownPlayers[1].Striking = 1;
    // The two ages lie on either side of the limit: 1000 ms for the player keeps the strike, and
    // 1001 for the NPC ends it.
    KnownPlayers[1].LastStrikeAt = now - 1000;
    MapNpcs[1].LastStrikeAt = now - 1001;
    {
        QPainter view(&BackBuffer);
        DrawPlayerSprite(view, 1);
        DrawMapNpcSprite(view, 1);
    }
    // Drawing changes the game state here. The draw calls themselves clear Striking and
    // LastStrikeAt once the time is over, so a strike lasts until its owner is next drawn.
    EXPECT_EQ(KnownPlayers[1].Striking, 1) << "1000 ms is not yet over";
    EXPECT_EQ(MapNpcs[1].Striking, 0);
    EXPECT_EQ(MapNpcs[1].LastStrikeAt, 0);
    // One more millisecond brings the player's strike to 1001, and the next draw clears both
    // fields.
    now += 1;
    {
        QPainter view(&BackBuffer);
        DrawPlayerSprite(view, 1);
    }
    EXPECT_EQ(KnownPlayers[1].Striking, 0);
    EXPECT_EQ(KnownPlayers[1].LastStrikeAt, 0);
}

TEST_F(ViewTest, AnEmptyNpcSlotAndAnUnknownPictureDrawNothing) {
    // The leading 0 is the NPC number and marks the slot as empty, although it has a position
    // inside the map.
    MapNpcs[2] = {0, 3, 3, DirDown, 0, 0, 0, 0, 0};
    MapItems[5] = {4, 0, 0, 6, 6};
    Items[4].Pic = 200;  // beyond the sheet's pictures
    BackBuffer.fill(Marker);
    {
        QPainter view(&BackBuffer);
        DrawMapNpcSprite(view, 2);
        DrawMapItem(view, 5);
    }
    // Every pixel of the view must still be the marker, so a stray copy anywhere fails the test,
    // not just one in the two cells used.
    EXPECT_EQ(CountColour(BackBuffer.rect(), Marker), ViewWidth * ViewHeight);
}

}  // namespace
