// The build's own sheets: every cell the game uses holds a picture, with black only where the
// picture is meant to be open; and a village drawn with them, written under the build's
// screenshots folder.
#include <QDir>
#include <QSet>

#include "client/support/view_fixture.h"
#include "client/view/frame_loop.h"
#include "client/view/game_window.h"
#include "client/view/map_renderer.h"

namespace {

// Checks the loaded picture sheets cell by cell and then draws a whole game frame with them.
// BlackPixels counts the open pixels of one cell, which lets the first test tell whole tiles from
// objects with gaps around them. The second test fills the shared world tables through
// BuildVillage and PlaceVillagers, enters the game screen and runs one frame, so the tables must
// be filled before RunFrame. It then samples the shown picture for variety and saves both the view
// and the window as PNG files.
int BlackPixels(const QImage& sheet, const QRect& cell) {
    int count = 0;
    // QRect's bottom() and right() are the last row and column inside the rectangle, so the loops
    // need <= to cover the whole cell.
    for (int y = cell.top(); y <= cell.bottom(); ++y) {
        for (int x = cell.left(); x <= cell.right(); ++x) {
            // What is counted is an alpha of zero. An opaque pixel that happens to be black does
            // not count as open.
            count += qAlpha(sheet.pixel(x, y)) == 0 ? 1 : 0;
        }
    }
    return count;
}

constexpr int CellPixels = TileSize * TileSize;

TEST_F(ScreenTest, TheBuildsSheetsHoldEveryPicture) {
    // The loops below read the sheets, so a failed load has to end the test here.
    ASSERT_TRUE(LoadGraphicsSurfaces());
    for (int tile = 0; tile < SheetTileCount; ++tile) {
        const int open = BlackPixels(TileSheet, TileSource(tile));
        // A door and a roof cover their whole cell.
        if (tile < TileBush || tile == TileDoor || tile == TileRoof) {
            EXPECT_EQ(open, 0) << "whole tile " << tile;
        } else {
            // An object needs both bounds: at least one open pixel, so that the ground shows
            // around it, and fewer than the full cell, so that there is a picture at all.
            EXPECT_GT(open, 0) << "object tile " << tile;
            EXPECT_LT(open, CellPixels) << "object tile " << tile;
        }
    }
    for (int sprite = 0; sprite < SheetSpriteCount; ++sprite) {
        for (int dir = 0; dir < 4; ++dir) {
            for (int frame = 0; frame < SpriteFramesPerDirection; ++frame) {
                const int open = BlackPixels(SpriteSheet, SpriteSource(sprite, dir, frame));
                // Each direction and frame is checked by itself, so a single empty step of a walk
                // is found.
                EXPECT_GT(open, 0);
                EXPECT_LT(open, CellPixels) << "sprite " << sprite << " " << dir << " " << frame;
            }
        }
    }
    for (int picture = 0; picture < SheetItemCount; ++picture) {
        // Items have only the upper bound: a picture that fills its cell passes, an empty cell
        // does not.
        EXPECT_LT(BlackPixels(ItemSheet, ItemSource(picture)), CellPixels) << picture;
    }
}

// Both corners are included, so (1, 1) to (4, 2) sets 4 * 2 = 8 cells. The member pointer picks
// the layer and leaves the cell's other layers as they were. Corners must be given low to high, or
// the loops set nothing.
void Fill(int x0, int y0, int x1, int y1, Integer MapTile::*layer, int tile) {
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
            CurrentMap.Tile[x][y].*layer = static_cast<Integer>(tile);
        }
    }
}

// Starts from an empty map record, so nothing of an earlier map stays. The order of the steps
// counts: grass goes over the whole ground first, and paths, water, walls and cobbles then replace
// it in their own cells.
void BuildVillage() {
    CurrentMap = MapRecord{};
    CurrentMap.Name = "Velmar Village";
    CurrentMap.Moral = MapMoralSafeZone;
    for (int y = 0; y < MapHeight; ++y) {
        for (int x = 0; x < MapWidth; ++x) {
            // A fixed formula scatters the grass kinds, so each run draws the same village. Cell
            // (1, 2) gives 7 + 26 = 33, remainder 0, and gets flowers; cell (0, 8) gives 104,
            // remainder 5, and gets dark grass. Along a row, eleven neighbouring cells hold each
            // remainder once.
            const int pattern = (x * 7 + y * 13) % 11;
            CurrentMap.Tile[x][y].Ground = pattern == 0   ? TileGrassFlowers
                                           : pattern == 5 ? TileGrassDark
                                                          : TileGrass;
        }
    }
    Fill(0, 6, 15, 6, &MapTile::Ground, TilePath);
    Fill(7, 6, 7, 11, &MapTile::Ground, TilePath);
    Fill(11, 1, 14, 3, &MapTile::Ground, TileWater);
    // The ripple takes the same rectangle as the water but another layer, so both tiles stay in
    // the cell.
    Fill(11, 1, 14, 3, &MapTile::Anim, TileWaterRipple);
    CurrentMap.Tile[12][2].Mask = TileLilyPad;
    Fill(1, 1, 4, 2, &MapTile::Ground, TileStoneWall);
    // The roof lies in the fringe layer above the stone wall's cells, whose ground tile is kept.
    Fill(1, 1, 4, 2, &MapTile::Fringe, TileRoof);
    Fill(1, 3, 4, 3, &MapTile::Ground, TileBrickWall);
    CurrentMap.Tile[2][3].Mask = TileDoor;
    CurrentMap.Tile[1][3].Mask = TileTorch;
    CurrentMap.Tile[1][3].Anim = TileTorchFlare;
    CurrentMap.Tile[4][3].Mask = TileTorch;
    Fill(1, 4, 4, 4, &MapTile::Ground, TileCobbles);
    for (const QPoint& tree : {QPoint(9, 8), QPoint(13, 9), QPoint(2, 9), QPoint(0, 2)}) {
        CurrentMap.Tile[tree.x()][tree.y()].Mask = TileTreeTrunk;
        // The top goes one row above the trunk, so a tree may not stand in row 0. The smallest row
        // used is 2.
        CurrentMap.Tile[tree.x()][tree.y() - 1].Fringe = TileTreeTop;
    }
    Fill(10, 10, 14, 10, &MapTile::Mask, TileFence);
    const std::pair<QPoint, int> things[] = {
        {{5, 8}, TileWell},  {{8, 5}, TileSign},     {{14, 5}, TileChest}, {{0, 9}, TileBush},
        {{15, 8}, TileRock}, {{5, 10}, TileFlowers}, {{10, 3}, TileBush},  {{15, 3}, TileRock},
    };
    for (const auto& [at, tile] : things) {
        CurrentMap.Tile[at.x()][at.y()].Mask = static_cast<Integer>(tile);
    }
}

void PlaceVillagers() {
    const std::pair<int, int> pictures[] = {
        {1, PictureSword}, {2, PictureGold}, {3, PictureRedPotion}};
    for (const auto& [item, picture] : pictures) {
        Items[item].Pic = static_cast<Integer>(picture);
    }
    MapItems[1] = {1, 0, 0, 6, 7};
    MapItems[2] = {2, 50, 0, 10, 6};
    MapItems[3] = {3, 0, 0, 3, 6};
    Npcs[1].Sprite = SpriteSkeleton;
    Npcs[2].Sprite = SpriteGoblin;
    Npcs[3].Sprite = SpriteShopkeeper;
    MapNpcs[1] = {1, 12, 7, DirLeft, 0, 0, 0, 0, 0};
    MapNpcs[2] = {2, 4, 10, DirUp, 0, 0, 0, 0, 0};
    MapNpcs[3] = {3, 3, 4, DirDown, 0, 0, 0, 0, 0};
    struct Villager {
        const char* name;
        int sprite, x, y, dir, offsetX, access, pk;
    };
    const Villager villagers[] = {
        {"Aldric", SpriteWarrior, 7, 7, DirDown, 0, 0, 0},
        {"Mira", SpriteMage, 6, 5, DirRight, -16, 0, 0},
        {"Tobin", SpriteRanger, 11, 7, DirLeft, 0, 2, 0},
        {"Warden", SpriteGuard, 8, 4, DirDown, 0, 4, 0},
        {"Sly", SpriteVillager, 2, 8, DirRight, 0, 0, 1},
    };
    // Slots are handed out from 1 in the order of the list, so Aldric is player 1 and Tobin player
    // 3. The strike and the local player set below rely on that order.
    int index = 1;
    for (const Villager& v : villagers) {
        KnownPlayer& player = KnownPlayers[index++];
        player.Name = v.name;
        player.Sprite = static_cast<Integer>(v.sprite);
        player.X = static_cast<Byte>(v.x);
        player.Y = static_cast<Byte>(v.y);
        player.Dir = static_cast<Byte>(v.dir);
        player.OffsetX = static_cast<Integer>(v.offsetX);
        // Only Mira has an offset, so she alone is marked as walking and is caught in the middle
        // of a step.
        player.Movement = v.offsetX != 0 ? MovementWalking : MovementStanding;
        player.Access = static_cast<Byte>(v.access);
        player.PK = static_cast<Byte>(v.pk);
        // All villagers share one map number with the local player, who is slot 1.
        player.Map = 1;
    }
    KnownPlayers[3].Striking = 1;
    // The strike is stamped with the present tick, so it has only just begun when the frame is
    // drawn.
    KnownPlayers[3].LastStrikeAt = TickCount();
    LocalPlayerIndex = 1;
}

TEST_F(ScreenTest, AVillageIsDrawnWithTheBuildsSheets) {
    BuildVillage();
    PlaceVillagers();
    GameRunning = true;
    EnterGameScreen();
    // Drawing needs the surfaces, so the test stops here when entering the screen did not make
    // them.
    ASSERT_TRUE(SurfacesReady());
    CreateGameFont("fixedsys", 18);
    RunFrame();

    const QImage& shown = frmVelmar().picScreen->ShownFrame();
    ASSERT_EQ(shown.size(), QSize(ViewWidth, ViewHeight));
    QSet<QRgb> colours;
    // Every second pixel of every second row is enough for a count of colours and reads a quarter
    // of the picture.
    for (int y = 0; y < shown.height(); y += 2) {
        for (int x = 0; x < shown.width(); x += 2) {
            colours.insert(shown.pixel(x, y));
        }
    }
    // A blank frame or one with only a few flat tiles would hold far fewer colours than this.
    EXPECT_GT(colours.size(), 60);

    const QDir folder(QString::fromStdString((BuildFolder() / "screenshots").string()));
    // mkpath makes missing parent folders too and also succeeds when the folder is already there.
    ASSERT_TRUE(QDir().mkpath(folder.path()));
    EXPECT_TRUE(shown.save(folder.filePath(QStringLiteral("game_view.png"))));
    EXPECT_TRUE(frmVelmar().grab().toImage().save(
        folder.filePath(QStringLiteral("frmVelmar_playing.png"))));
}

}  // namespace
