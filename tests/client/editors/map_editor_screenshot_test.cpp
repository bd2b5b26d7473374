// The game window with the map editor open over a small map drawn with the build's sheets, and
// the map properties dialog, written under the build's screenshots folder.
#include <QDir>
#include <QRadioButton>

#include "client/editors/map_editor.h"
#include "client/editors/map_properties_dialog.h"
#include "client/editors/map_warp_dialog.h"
#include "client/support/screen_fixture.h"
#include "client/view/frame_loop.h"
#include "client/view/game_window.h"
#include "client/view/sheet_layout.h"
#include "client/view/text_drawing.h"

namespace {

// Builds a small map in CurrentMap, opens the editor over it, paints one cell and saves grabs of
// the window and two dialogs as PNG files. The pictures are not compared with anything; the test
// checks the painted tile, the window's width and that each file was saved. The map is filled
// before the editor opens because opening copies it, and a frame is run after painting so that the
// stroke is in the picture.
void BuildMeadow() {
    CurrentMap = MapRecord{};
    CurrentMap.Name = "Meadow";
    for (int y = 0; y < MapHeight; ++y) {
        for (int x = 0; x < MapWidth; ++x) {
            MapTile& tile = CurrentMap.Tile[x][y];
            // The step of two per row slants the flowers: row 0 has them at columns 0, 5, 10 and
            // 15, row 1 at 3, 8 and 13.
            tile.Ground = (x + 2 * y) % 5 == 0 ? TileGrassFlowers : TileGrass;
            if (y == 5) {
                tile.Ground = TilePath;
            }
            if (x >= 10 && y >= 7 && y <= 9) {
                tile.Ground = TileWater;
                tile.Type = TileBlocked;
            }
        }
    }
    // These cells come after the loop, which writes the ground of every cell; only mask and type
    // are set here, so that ground stays beneath them.
    CurrentMap.Tile[3][2].Mask = TileRock;
    CurrentMap.Tile[3][2].Type = TileBlocked;
    CurrentMap.Tile[15][5].Type = TileWarp;
    CurrentMap.Tile[6][8].Mask = TileChest;
    CurrentMap.Tile[6][8].Type = TileItem;
    CurrentMap.Tile[8][2].Type = TileNpcAvoid;
    CurrentMap.Tile[1][10].Mask = TileDoor;
    CurrentMap.Tile[1][10].Type = TileKey;
    CurrentMap.Tile[2][10].Type = TileKeyOpen;
}

QDir ScreenshotFolder() {
    const QDir folder(QString::fromStdString((BuildFolder() / "screenshots").string()));
    // mkpath also succeeds when the folder is already there, so repeated runs pass.
    EXPECT_TRUE(QDir().mkpath(folder.path()));
    return folder;
}

TEST_F(ScreenTest, TheMapEditorIsPicturedBesideTheView) {
    BuildMeadow();
    LocalPlayerIndex = 1;
    GameRunning = true;
    EnterGameScreen();
    ASSERT_TRUE(SurfacesReady());
    CreateGameFont("fixedsys", 18);
    frmVelmar().setFixedWidth(MapEditorWindowWidth);
    OpenMapEditor();
    // The point lies in column 2, row 2 of the palette. With seven tiles to a row that is tile 2 +
    // 7 * 2 = 16, the number expected in the mask below.
    PickPaletteTile(Qt::LeftButton, 2 * TileSize + 4, 2 * TileSize + 4);
    MapEditorPanel().findChild<QRadioButton*>(QStringLiteral("optMask"))->setChecked(true);
    PaintMapCell(Qt::LeftButton, 4 * TileSize, 9 * TileSize);
    EXPECT_EQ(CurrentMap.Tile[4][9].Mask, 16);
    RunFrame();

    frmVelmar().show();
    // Showing the window queues layout and paint events; they are handled here before the picture
    // is taken.
    QApplication::processEvents();
    const QImage shot = frmVelmar().grab().toImage();
    EXPECT_EQ(shot.width(), MapEditorWindowWidth);
    const QDir folder = ScreenshotFolder();
    EXPECT_TRUE(shot.save(folder.filePath(QStringLiteral("frmVelmar_map_editor.png"))));

    // grab renders a widget that was never shown, so the dialogs need no modal loop.
    MapPropertiesDialog properties(&frmVelmar());
    EXPECT_TRUE(
        properties.grab().toImage().save(folder.filePath(QStringLiteral("frmMapProperties.png"))));
    MapWarpDialog warp(&frmVelmar());
    EXPECT_TRUE(warp.grab().toImage().save(folder.filePath(QStringLiteral("frmMapWarp.png"))));
    CloseMapEditor();
}

}  // namespace
