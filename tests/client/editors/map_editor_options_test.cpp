// The map editor's option sets: mode, layer and attribute each keep exactly one option chosen
// whatever is clicked in whatever order, and a left and a right click on a cell always paint and
// clear what the panel shows.
#include <QRadioButton>
#include <array>
#include <string>

#include "client/support/dialog_fixture.h"
#include "map_editor_fixture.h"

namespace {

enum class Set { Mode, Layer, Attribute };

struct Option {
    const char* name;
    Set set;
    int index;  // within its set
};

constexpr std::array<Option, 12> Options = {{
    {"optLayers", Set::Mode, 0},
    {"optAttribs", Set::Mode, 1},
    {"optGround", Set::Layer, 0},
    {"optMask", Set::Layer, 1},
    {"optAnim", Set::Layer, 2},
    {"optFringe", Set::Layer, 3},
    {"optBlocked", Set::Attribute, 0},
    {"optWarp", Set::Attribute, 1},
    {"optItem", Set::Attribute, 2},
    {"optNpcAvoid", Set::Attribute, 3},
    {"optKey", Set::Attribute, 4},
    {"optKeyOpen", Set::Attribute, 5},
}};

constexpr std::array<Integer MapTile::*, 4> LayerFields = {&MapTile::Ground, &MapTile::Mask,
                                                           &MapTile::Anim, &MapTile::Fringe};

// What a left click writes for each attribute: its type and arguments (Blocked keeps the cell's).
struct AttributePaint {
    Byte type;
    bool keepsArguments;
    Integer arg1, arg2, arg3;
};
constexpr std::array<AttributePaint, 6> AttributePaints = {{
    {TileBlocked, true, 0, 0, 0},
    {TileWarp, false, 25, 3, 11},
    {TileItem, false, 6, 500, 0},
    {TileNpcAvoid, false, 0, 0, 0},
    {TileKey, false, 9, 1, 0},
    {TileKeyOpen, false, 15, 2, 0},
}};

constexpr int PaletteTile = 17;  // column 3, row 2 of the sheet

MapTile StartTile() {
    MapTile tile;
    tile.Ground = 11;
    tile.Mask = 12;
    tile.Anim = 13;
    tile.Fringe = 14;
    tile.Type = TileKey;
    tile.Arg1 = 7;
    tile.Arg2 = 8;
    tile.Arg3 = 9;
    return tile;
}

struct MapEditorOptions : MapEditorTest {
    // What the panel should show: the chosen option of each set.
    std::array<int, 3> chosen{0, 0, 0};
    std::string clicks;  // the last clicks, for the failure messages

    void SetUp() override {
        MapEditorTest::SetUp();
        PaletteTileX = PaletteTile % TileSheetColumns;
        PaletteTileY = PaletteTile / TileSheetColumns;
        EditorWarpMap = 25;
        EditorWarpX = 3;
        EditorWarpY = 11;
        EditorItemNum = 6;
        EditorItemValue = 500;
        EditorKeyItem = 9;
        EditorKeyTake = 1;
        EditorKeyOpenX = 15;
        EditorKeyOpenY = 2;
        frmVelmar().setFixedWidth(MapEditorWindowWidth);
        frmVelmar().show();
        OpenMapEditor();
    }

    int& Chosen(Set set) { return chosen[static_cast<std::size_t>(set)]; }

    // A click of the player's mouse on the option; an option inside the frame that is hidden
    // takes a click on its mode first, as the player would have to.
    void ClickOption(const Option& option) {
        if (option.set != Set::Mode && Chosen(Set::Mode) != (option.set == Set::Layer ? 0 : 1)) {
            ClickOption(Options[option.set == Set::Layer ? 0 : 1]);
        }
        clicks += std::string(" ") + option.name;
        if (clicks.size() > 80) {
            clicks.erase(0, clicks.find(' ', clicks.size() - 80));
        }
        auto& button = PanelControl<QRadioButton>(option.name);
        ASSERT_TRUE(button.isVisible()) << clicks;
        // On the round mark: a click past the end of a short caption misses the option.
        QTest::mouseClick(&button, Qt::LeftButton, {}, QPoint(6, button.height() / 2));
        Chosen(option.set) = option.index;
        ExpectPanelAndPainting();
    }

    void ExpectPanelAndPainting() {
        SCOPED_TRACE("after" + clicks);
        for (const Option& option : Options) {
            EXPECT_EQ(PanelControl<QRadioButton>(option.name).isChecked(),
                      Chosen(option.set) == option.index)
                << option.name;
        }
        const bool layers = Chosen(Set::Mode) == 0;
        EXPECT_EQ(PanelControl("fraLayers").isVisible(), layers);
        EXPECT_EQ(PanelControl("fraAttribs").isVisible(), !layers);

        MapTile painted = StartTile();
        MapTile cleared = StartTile();
        if (layers) {
            Integer MapTile::*field = LayerFields[static_cast<std::size_t>(Chosen(Set::Layer))];
            painted.*field = PaletteTile;
            cleared.*field = 0;
        } else {
            const AttributePaint& paint =
                AttributePaints[static_cast<std::size_t>(Chosen(Set::Attribute))];
            painted.Type = paint.type;
            if (!paint.keepsArguments) {
                painted.Arg1 = paint.arg1;
                painted.Arg2 = paint.arg2;
                painted.Arg3 = paint.arg3;
            }
            cleared.Type = TileWalkable;
            cleared.Arg1 = cleared.Arg2 = cleared.Arg3 = 0;
        }
        MapTile& cell = CurrentMap.Tile[5][4];
        const QPoint at(5 * TileSize + 9, 4 * TileSize + 20);
        cell = StartTile();
        Click(View(), Qt::LeftButton, at);
        EXPECT_EQ(cell, painted) << "left click";
        cell = StartTile();
        Click(View(), Qt::RightButton, at);
        EXPECT_EQ(cell, cleared) << "right click";
    }
};

// Every option clicked twice, then every other option clicked twice, from wherever the clicks
// before left the panel: each ordered pair of options comes once.
TEST_F(MapEditorOptions, EachSetKeepsOneChoiceAndTheCellGetsWhatThePanelShows) {
    DialogWatch cancelEachDialog;  // warp, item, key and key-open options open their dialogs
    ExpectPanelAndPainting();
    for (const Option& first : Options) {
        for (const Option& second : Options) {
            if (&first == &second) {
                continue;
            }
            for (const Option* option : {&first, &first, &second, &second}) {
                ClickOption(*option);
                if (HasFatalFailure()) {
                    return;
                }
            }
        }
    }
}

}  // namespace
