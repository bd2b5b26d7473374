// The map editor: painting layers and attributes by mouse, the palette, the clear questions,
// Send and Cancel, and what the panel keeps between openings.
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>

#include "client/link/request_builders.h"
#include "client/link/server_link.h"
#include "client/support/scripted_server.h"
#include "common/wire.h"
#include "map_editor_fixture.h"

namespace {

// Mouse events sent to the panel and the view drive the editor, and the results are read from
// CurrentMap. Opening copies the map to StagingMap, after which painting and the properties dialog
// change CurrentMap directly. Cancel puts the copy back, and Send uploads the edits before doing
// the same. The picked tile, the chosen options and the attribute values live outside the map, so
// they outlast a closing. Cells are 32 pixels wide, and points are taken a little inside a cell to
// keep clear of its edges.
QPoint CellPixel(int x, int y) {
    return {x * TileSize + 5, y * TileSize + 5};
}

// The fields set here are all different and not zero, so a comparison of whole tiles shows exactly
// which of them an edit cleared or overwrote.
MapTile WarpTile() {
    MapTile tile;
    tile.Ground = 4;
    tile.Mask = 5;
    tile.Type = TileWarp;
    tile.Arg1 = 7;
    tile.Arg2 = 8;
    tile.Arg3 = 9;
    return tile;
}

TEST_F(MapEditorTest, OpeningCopiesTheMapAndShowsThePanelWithTheSheet) {
    CurrentMap.Name = "Dale";
    Dispatch({"editmap"});
    EXPECT_TRUE(MapEditorActive);
    EXPECT_FALSE(Panel().isHidden());
    EXPECT_EQ(StagingMap, CurrentMap);
    auto& sheet = PanelControl("picBackSelect");
    // The sheet is 7 tiles of 32 pixels wide, which gives 224, and 255 rows high, which gives
    // 8160.
    EXPECT_EQ(sheet.size(), QSize(224, 8160));
    const QImage shown = sheet.grab().toImage();
    // Column 3 of row 2 is tile 2 * 7 + 3 = 17.
    EXPECT_EQ(shown.pixelColor(3 * 32 + 24, 2 * 32 + 1).rgb(), TileColour(17));
    EXPECT_EQ(shown.pixelColor(10, 4 * 32 + 10).rgb(), Black());  // below the sheet's four rows
}

TEST_F(MapEditorTest, TheLeftButtonPaintsThePickedTileIntoTheChosenLayer) {
    OpenMapEditor();
    auto& sheet = PanelControl("picBackSelect");
    Click(sheet, Qt::LeftButton, QPoint(3 * 32 + 10, 2 * 32 + 20));
    EXPECT_EQ(PaletteTileX, 3);
    EXPECT_EQ(PaletteTileY, 2);
    EXPECT_EQ(PanelControl<QLabel>("picSelect").pixmap().toImage().pixel(24, 16), TileColour(17));
    // Moving over the sheet without a button, or dragging off its edge, keeps the choice.
    Drag(sheet, Qt::NoButton, {QPoint(5, 5), QPoint(40, 40)});
    // The second and third points lie left of the sheet and right of its 224 pixels. Without a
    // bounds check, x 230 would count as column 7 and pick tile 7, the first of the next row.
    Drag(sheet, Qt::LeftButton,
         {QPoint(3 * 32 + 10, 2 * 32 + 20), QPoint(-5, 30), QPoint(230, 30)});
    EXPECT_EQ(PaletteTileX + 7 * PaletteTileY, 17);

    // Pointers to members let one loop check all four layers. The expected tile has just the one
    // layer set, so paint landing in a second layer fails as well.
    const struct {
        const char* option;
        Integer MapTile::*layer;
    } layers[] = {{"optGround", &MapTile::Ground},
                  {"optMask", &MapTile::Mask},
                  {"optAnim", &MapTile::Anim},
                  {"optFringe", &MapTile::Fringe}};
    for (const auto& layer : layers) {
        CurrentMap = MapRecord{};
        Choose(layer.option);
        // The view is 512 by 384 pixels, so this is its very last pixel, in cell (15, 11).
        Click(View(), Qt::LeftButton, QPoint(511, 383));
        MapTile expected;
        expected.*layer.layer = 17;
        EXPECT_EQ(CurrentMap.Tile[15][11], expected) << layer.option;
    }
}

TEST_F(MapEditorTest, DragsPaintAndClearAlongThePathOnlyInsideTheView) {
    OpenMapEditor();
    PaletteTileX = 1;
    // The last point is past the view's 512 pixels and would be column 16, which the map does not
    // have.
    Drag(View(), Qt::LeftButton, {CellPixel(14, 3), CellPixel(15, 3), QPoint(520, 100)});
    EXPECT_EQ(CurrentMap.Tile[14][3].Ground, 1);
    EXPECT_EQ(CurrentMap.Tile[15][3].Ground, 1);
    for (int y = 0; y < MapHeight; ++y) {
        for (int x = 0; x < MapWidth; ++x) {
            CurrentMap.Tile[x][y] = WarpTile();
        }
    }
    // The right button writes 0 into the chosen layer and leaves the other layer, the type and the
    // arguments alone.
    Drag(View(), Qt::RightButton, {CellPixel(0, 0), CellPixel(1, 0), CellPixel(1, 1)});
    for (const QPoint cell : {QPoint(0, 0), QPoint(1, 0), QPoint(1, 1)}) {
        MapTile expected = WarpTile();
        expected.Ground = 0;
        EXPECT_EQ(CurrentMap.Tile[cell.x()][cell.y()], expected) << cell.x() << "," << cell.y();
    }
    // Cell (0, 1) is next to the path but not on it, so it must be untouched.
    EXPECT_EQ(CurrentMap.Tile[0][1], WarpTile());
    // The middle button and both buttons at once change nothing; a closed editor paints nothing.
    PaintMapCell(Qt::MiddleButton, 40, 40);
    // Pixel 40 falls in cell (1, 1), whose ground the drag above set to 0, so a stray stroke with
    // tile 1 would be seen.
    PaintMapCell(Qt::LeftButton | Qt::RightButton, 40, 40);
    // Integer division turns -1 / 32 into 0, so a negative position has to be refused before
    // dividing or it would paint column 0.
    PaintMapCell(Qt::LeftButton, -1, 5);
    EXPECT_EQ(CurrentMap.Tile[1][1].Ground, 0);
    EXPECT_EQ(CurrentMap.Tile[0][0].Ground, 0);
    CloseMapEditor();
    const MapRecord before = CurrentMap;
    Click(View(), Qt::LeftButton, CellPixel(5, 5));
    EXPECT_EQ(CurrentMap, before);
}

TEST_F(MapEditorTest, EachAttributeWritesItsTypeAndArguments) {
    EditorWarpMap = 25;
    EditorWarpX = 3;
    EditorWarpY = 11;
    EditorItemNum = 6;
    EditorItemValue = 32767;
    EditorKeyItem = 9;
    EditorKeyTake = 1;
    EditorKeyOpenX = 15;
    EditorKeyOpenY = 2;
    // Warp uses all three arguments; Item, Key and KeyOpen use two and set the third to 0, and
    // NpcAvoid sets all three to 0. The tile starts with 7, 8 and 9, so an argument that was not
    // written can be recognised.
    const struct {
        const char* option;
        Byte type;
        Integer arg1, arg2, arg3;
    } cases[] = {
        {"optBlocked", TileBlocked, 7, 8, 9},  // the arguments stay
        {"optWarp", TileWarp, 25, 3, 11},       {"optItem", TileItem, 6, 32767, 0},
        {"optNpcAvoid", TileNpcAvoid, 0, 0, 0}, {"optKey", TileKey, 9, 1, 0},
        {"optKeyOpen", TileKeyOpen, 15, 2, 0},
    };
    OpenMapEditor();
    ChooseAttributes();
    EXPECT_TRUE(PanelControl("fraLayers").isHidden());
    EXPECT_FALSE(PanelControl("fraAttribs").isHidden());
    for (const auto& attribute : cases) {
        // The tile is reset for each option, so nothing written by the previous one can satisfy
        // the check.
        CurrentMap.Tile[2][3] = WarpTile();
        Choose(attribute.option);
        Click(View(), Qt::LeftButton, CellPixel(2, 3));
        MapTile expected = WarpTile();
        expected.Type = attribute.type;
        expected.Arg1 = attribute.arg1;
        expected.Arg2 = attribute.arg2;
        expected.Arg3 = attribute.arg3;
        EXPECT_EQ(CurrentMap.Tile[2][3], expected) << attribute.option;
        // In attribute mode the right button clears the type and all three arguments, even for
        // Blocked, which did not write them. The ground and mask stay at 4 and 5.
        Click(View(), Qt::RightButton, CellPixel(2, 3));
        expected = WarpTile();
        expected.Type = TileWalkable;
        expected.Arg1 = expected.Arg2 = expected.Arg3 = 0;
        EXPECT_EQ(CurrentMap.Tile[2][3], expected) << attribute.option;
    }
}

TEST_F(MapEditorTest, TheAttributeOptionsOpenTheirDialogs) {
    OpenMapEditor();
    ChooseAttributes();
    const std::pair<const char*, const char*> cases[] = {{"optWarp", "frmMapWarp"},
                                                         {"optItem", "frmMapItem"},
                                                         {"optKey", "frmMapKey"},
                                                         {"optKeyOpen", "frmKeyOpen"}};
    for (const auto& [option, dialog] : cases) {
        // The click does not return until the dialog closes, so the helper's timer has to press
        // Cancel from inside the dialog's own loop. The option is copied into name because C++17
        // does not let a lambda capture a structured binding.
        const QString seen =
            WithModalDialog([name = option] { PanelControl<QRadioButton>(name).click(); },
                            [](QDialog&) {}, "cmdCancel");
        EXPECT_EQ(seen.toStdString(), dialog);
        // Cancelling the dialog does not undo the choice of the option.
        EXPECT_TRUE(PanelControl<QRadioButton>(option).isChecked()) << option;
    }
    // Ok of the warp dialog stores its start values whatever was stored before.
    EditorWarpMap = 99;
    EditorWarpX = 5;
    WithModalDialog([] { PanelControl<QRadioButton>("optWarp").click(); }, [](QDialog&) {},
                    "cmdOk");
    EXPECT_EQ(EditorWarpMap, 1);
    EXPECT_EQ(EditorWarpX, 0);
    EXPECT_EQ(EditorWarpY, 0);
}

TEST_F(MapEditorTest, ClearingAsksFirstAndYesClearsEveryCell) {
    BoxAnswerer boxes;
    for (int y = 0; y < MapHeight; ++y) {
        for (int x = 0; x < MapWidth; ++x) {
            CurrentMap.Tile[x][y] = WarpTile();
        }
    }
    OpenMapEditor();
    Choose("optMask");
    // The answer is set before the press, because the question comes up while the press is being
    // handled.
    boxes.AnswerYesNoWith(QMessageBox::No);
    Press("cmdClear");
    EXPECT_EQ(CurrentMap.Tile[4][4], WarpTile());
    boxes.AnswerYesNoWith(QMessageBox::Yes);
    Press("cmdClear");
    MapTile noMask = WarpTile();
    noMask.Mask = 0;
    // Opposite corners are checked, so a loop that stops one row or column short is caught.
    EXPECT_EQ(CurrentMap.Tile[0][0], noMask);
    EXPECT_EQ(CurrentMap.Tile[15][11], noMask);

    ChooseAttributes();
    boxes.AnswerYesNoWith(QMessageBox::No);
    Press("cmdClear2");
    EXPECT_EQ(CurrentMap.Tile[3][3], noMask);
    boxes.AnswerYesNoWith(QMessageBox::Yes);
    Press("cmdClear2");
    MapTile noType = noMask;
    // Unlike a right click, this button resets the type alone: the arguments 7, 8 and 9 stay in
    // every cell.
    noType.Type = TileWalkable;
    EXPECT_EQ(CurrentMap.Tile[15][11], noType);
    // Blocked painted on the former warp keeps its old target.
    Click(View(), Qt::LeftButton, CellPixel(6, 6));
    EXPECT_EQ(CurrentMap.Tile[6][6].Type, TileBlocked);
    EXPECT_EQ(CurrentMap.Tile[6][6].Arg1, 7);

    // Each of the two buttons asked twice, so entries 0 and 2 are the first question of each.
    // Painting in between asked nothing.
    ASSERT_EQ(boxes.Seen().size(), 4u);
    EXPECT_EQ(boxes.Seen()[0].title.toStdString(), ProductName);
    EXPECT_EQ(boxes.Seen()[0].text.toStdString(), "Are you sure you wish to clear the mask layer?");
    EXPECT_EQ(boxes.Seen()[2].text.toStdString(),
              "Are you sure you wish to clear the attributes on this map?");
}

TEST_F(MapEditorTest, CancelRestoresTheMapAndTheWindowWidth) {
    CurrentMap.Name = "Dale";
    CurrentMap.Tile[1][1].Ground = 3;
    const MapRecord original = CurrentMap;
    // The window is widened first, so that finding the game's width at the end shows that closing
    // put it back.
    frmVelmar().setFixedWidth(MapEditorWindowWidth);
    OpenMapEditor();
    PaletteTileX = 5;
    Click(View(), Qt::LeftButton, CellPixel(1, 1));
    // Ok in the properties dialog changes CurrentMap at once, so Cancel of the editor has to undo
    // the name as well as the painted cell.
    WithModalDialog([] { Press("cmdProperties"); },
                    [](QDialog& dialog) {
                        dialog.findChild<QLineEdit*>(QStringLiteral("txtName"))
                            ->setText(QStringLiteral("Changed"));
                    },
                    "cmdOk");
    EXPECT_EQ(CurrentMap.Name.Trimmed(), "Changed");
    EXPECT_EQ(CurrentMap.Tile[1][1].Ground, 5);
    Press("cmdCancel");
    EXPECT_EQ(CurrentMap, original);
    EXPECT_FALSE(MapEditorActive);
    EXPECT_TRUE(Panel().isHidden());
    EXPECT_EQ(frmVelmar().width(), GameWindowWidth);
}

TEST_F(MapEditorTest, SendUploadsTheEditsThenShowsTheOldMap) {
    ScriptedServer server;
    // The scripted server chooses the port, so it has to exist before the link is prepared.
    // Waiting for the peer makes sure that the connection stands before anything is sent.
    PrepareServerLink("127.0.0.1", server.Port());
    ASSERT_TRUE(OpenServerLink());
    ASSERT_TRUE(server.WaitForPeer());
    CurrentMap.Name = "Dale";
    const MapRecord original = CurrentMap;
    OpenMapEditor();
    // Column 2 of row 1 is tile 2 + 7 * 1 = 9, the ground looked for in the message below.
    PaletteTileX = 2;
    PaletteTileY = 1;
    Click(View(), Qt::LeftButton, CellPixel(1, 0));
    ChooseAttributes();
    Choose("optNpcAvoid");
    Click(View(), Qt::LeftButton, CellPixel(15, 11));
    // Each press on the view also searches its cell.
    const std::string searches = SearchText(1, 0) + SearchText(15, 11);
    ASSERT_TRUE(server.WaitForBytes(searches.size()));
    EXPECT_EQ(server.Received(), searches);
    // The search requests are removed here, so what is received next is the map upload alone.
    server.ClearReceived();
    CurrentMap.Name = "Edited";
    // The expected text must be built before Send is pressed, because Send puts the old map back
    // into CurrentMap. 12 is the map number that the fixture gave to player 1.
    const std::string expected = MapDataText(12, CurrentMap);

    Press("cmdSend");
    ASSERT_TRUE(server.WaitForBytes(expected.size()));
    EXPECT_EQ(server.Received(), expected);
    const std::string_view received = server.Received();
    // The last character ends the message and is cut off before splitting.
    const auto fields = SplitMessage(received.substr(0, received.size() - 1));
    EXPECT_EQ(fields[0], "MAPDATA");
    EXPECT_EQ(fields[1], "12");
    EXPECT_EQ(fields[2], "Edited");
    // The cells start at field 14 with eight fields each, row by row. Cell (1, 0) is number 1 and
    // starts at 14 + 8 = 22. Cell (15, 11) is number 11 * 16 + 15 = 191, and its type is four
    // fields after its ground.
    EXPECT_EQ(fields[22], "9");                // Ground of (1, 0)
    EXPECT_EQ(fields[14 + 8 * 191 + 4], "4");  // Type of (15, 11)
    EXPECT_EQ(CurrentMap, original);
    EXPECT_FALSE(MapEditorActive);
    EXPECT_EQ(frmVelmar().width(), GameWindowWidth);
    CloseServerLink();
}

TEST_F(MapEditorTest, ThePanelKeepsItsChoicesWhenOpenedAgain) {
    OpenMapEditor();
    Click(PanelControl("picBackSelect"), Qt::LeftButton, QPoint(6 * 32 + 1, 3 * 32 + 1));
    PanelControl<QScrollBar>("scrlPicture").setValue(3);
    // Each scroll step moves the sheet up by one tile, so 3 steps give -96.
    EXPECT_EQ(PanelControl("picBackSelect").y(), -96);
    ChooseAttributes();
    Choose("optKey");
    Choose("optFringe");
    EditorKeyItem = 4;
    Press("cmdCancel");
    CurrentMap.Name = "Other";
    OpenMapEditor();
    // The map copy is taken anew at each opening, unlike the choices checked below, which carry
    // over.
    EXPECT_EQ(StagingMap.Name.Trimmed(), "Other");
    EXPECT_EQ(PaletteTileX, 6);
    EXPECT_EQ(PaletteTileY, 3);
    EXPECT_EQ(PanelControl<QScrollBar>("scrlPicture").value(), 3);
    EXPECT_EQ(PanelControl("picBackSelect").y(), -96);
    EXPECT_TRUE(PanelControl<QRadioButton>("optAttribs").isChecked());
    EXPECT_TRUE(PanelControl<QRadioButton>("optKey").isChecked());
    EXPECT_TRUE(PanelControl<QRadioButton>("optFringe").isChecked());
    Click(View(), Qt::LeftButton, CellPixel(0, 0));
    // Argument 1 is 4 only if the attribute mode, the Key option and the stored key item all
    // survived together.
    EXPECT_EQ(CurrentMap.Tile[0][0].Arg1, 4);
}

TEST_F(MapEditorTest, AnArrivingMapClosesThePanelAndTheWarpDialog) {
    OpenMapEditor();
    ChooseAttributes();
    EditorWarpMap = 40;
    // This starts as true so that the test fails if the dialog never appears and the work below
    // never runs.
    bool stillOpen = true;
    WithModalDialog([] { PanelControl<QRadioButton>("optWarp").click(); },
                    [&stillOpen](QDialog& dialog) {
                        // The panel is closed while the warp dialog is still running its modal
                        // loop. The dialog has to go with it as if cancelled, so the stored 40
                        // stays.
                        CloseMapEditorPanel();
                        stillOpen = dialog.isVisible();
                    },
                    "cmdCancel");
    EXPECT_FALSE(stillOpen);
    EXPECT_EQ(EditorWarpMap, 40);
    EXPECT_FALSE(MapEditorActive);
    EXPECT_TRUE(Panel().isHidden());
}

}  // namespace
