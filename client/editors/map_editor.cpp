// The map editor.
#include "client/editors/map_editor.h"

#include <QButtonGroup>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <array>

#include "client/editors/key_open_dialog.h"
#include "client/editors/map_item_dialog.h"
#include "client/editors/map_key_dialog.h"
#include "client/editors/map_properties_dialog.h"
#include "client/editors/map_warp_dialog.h"
#include "client/link/request_builders.h"
#include "client/view/drawing_surfaces.h"
#include "client/view/game_window.h"
#include "client/view/message_boxes.h"
#include "client/view/sheet_layout.h"
#include "client/world/client_tables.h"
#include "common/game_constants.h"

namespace {

// Builds the map editor's panel inside the game window and turns mouse and button events into
// changes of CurrentMap. The radio buttons themselves hold the chosen mode, layer and attribute:
// painting finds them by object name, while the palette tile and the attribute values come from
// shared variables. OpenMapEditor has to come first, because it copies CurrentMap into StagingMap
// and sets MapEditorActive, without which PaintMapCell does nothing. CloseMapEditor writes that
// copy back, so an upload must happen before it.
constexpr QRect PanelPlace(672, 8, 257, 427);
constexpr int PaletteRows = 255;
constexpr int PaletteSide = TileSheetColumns * TileSize;  // 224: seven tiles each way
constexpr int HighestPaletteRow = 255;

// One layer option: its control, caption, the cell field it paints and its clear question.
struct LayerOption {
    // Serves both as the radio button's object name and as the key by which Chosen finds it again.
    const char* name;
    const char* caption;
    // A pointer to member lets painting and clearing run over the table, with no branch for each
    // layer.
    Integer MapTile::*field;
    const char* question;
};

constexpr std::array<LayerOption, 4> LayerOptions = {{
    {"optGround", "Ground", &MapTile::Ground, "Are you sure you wish to clear the ground layer?"},
    {"optMask", "Mask", &MapTile::Mask, "Are you sure you wish to clear the mask layer?"},
    {"optAnim", "Animation", &MapTile::Anim, "Are you sure you wish to clear the animation layer?"},
    {"optFringe", "Fringe", &MapTile::Fringe, "Are you sure you wish to clear the fringe layer?"},
}};

// One attribute option: its control, caption, the cell type it paints and the dialog it opens.
struct AttributeOption {
    const char* name;
    const char* caption;
    Byte type;
    // Null for an attribute that needs no values; choosing it opens nothing.
    void (*showDialog)();
};

template <typename Dialog>
void ShowModal() {
    // The dialog lives on this stack frame and is destroyed once exec returns. Its parent must be
    // the game window, since CloseMapEditorPanel searches that window's children for open dialogs.
    Dialog dialog(&frmVelmar());
    dialog.exec();
}

constexpr std::array<AttributeOption, 6> AttributeOptions = {{
    {"optBlocked", "Blocked", TileBlocked, nullptr},
    {"optWarp", "Warp", TileWarp, ShowModal<MapWarpDialog>},
    {"optItem", "Item", TileItem, ShowModal<MapItemDialog>},
    {"optNpcAvoid", "Npc Avoid", TileNpcAvoid, nullptr},
    {"optKey", "Key", TileKey, ShowModal<MapKeyDialog>},
    {"optKeyOpen", "Key Open", TileKeyOpen, ShowModal<KeyOpenDialog>},
}};

// picBackSelect: the tile sheet on black; pressing or moving over it picks a tile.
class PaletteSheet : public QWidget {
  public:
    explicit PaletteSheet(QWidget* parent) : QWidget(parent) {
        setObjectName(QStringLiteral("picBackSelect"));
        setGeometry(0, 0, PaletteSide, PaletteRows * TileSize);
        // Moves are then reported with no button held too; these refresh the picture of the chosen
        // tile without changing the choice.
        setMouseTracking(true);
        // Takes its size from the geometry set above, so that call has to come first.
        sheet_ = QImage(size(), QImage::Format_RGB32);
        sheet_.fill(Qt::black);
    }

    // The sheet file drawn at its own size from the top left corner, black elsewhere.
    void LoadSheet(const QString& path) {
        // Blackened before loading, so nothing of an earlier sheet remains when the file is
        // missing or smaller than the palette.
        sheet_.fill(Qt::black);
        const QImage file(path);
        if (!file.isNull()) {
            QPainter painter(&sheet_);
            painter.drawImage(0, 0, file);
        }
        update();
    }
    const QImage& Sheet() const { return sheet_; }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.drawImage(0, 0, sheet_);
    }
    void mousePressEvent(QMouseEvent* event) override {
        // A press passes the one button that caused it, so a left press picks a tile even while
        // another button is down.
        PickPaletteTile(event->button(), event->position().toPoint().x(),
                        event->position().toPoint().y());
    }
    void mouseMoveEvent(QMouseEvent* event) override {
        // A move event has no causing button, so the held ones are passed. Dragging with the left
        // button alone keeps picking tiles.
        PickPaletteTile(event->buttons(), event->position().toPoint().x(),
                        event->position().toPoint().y());
    }

  private:
    QImage sheet_;
};

// The panel's three option sets (mode, layer, attribute) each have a group of their own: the
// automatic exclusivity of radio buttons would take the frames' options as siblings of the mode
// options, and a click on the chosen mode could then take it away.
QRadioButton* AddOption(QWidget& parent, QButtonGroup& group, const char* name, const char* caption,
                        QRect where) {
    auto* option = new QRadioButton(QString::fromLatin1(caption), &parent);
    option->setObjectName(QString::fromLatin1(name));
    option->setGeometry(where);
    group.addButton(option);
    return option;
}

QPushButton* AddButton(QWidget& parent, const char* name, const char* caption, QRect where,
                       void (*action)()) {
    auto* button = new QPushButton(QString::fromLatin1(caption), &parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setGeometry(where);
    QObject::connect(button, &QPushButton::clicked, action);
    return button;
}

template <typename Control = QWidget>
Control& PanelControl(const char* name) {
    // The name must be one given in MakePanel, with a matching control type, because the search
    // result is dereferenced untested. The panel is made first if it does not exist yet.
    return *MapEditorPanel().findChild<Control*>(QString::fromLatin1(name));
}

bool Chosen(const char* name) {
    return PanelControl<QRadioButton>(name).isChecked();
}

void BackToGameWidth() {
    // Called by the Send and Cancel buttons rather than by CloseMapEditor, so closing the editor
    // from other code leaves the window's width alone.
    frmVelmar().setFixedWidth(GameWindowWidth);
}

QWidget* MakePanel(QWidget& window) {
    auto* panel = new QWidget(&window);
    // MapEditorPanel finds the panel by this name; without it each call would build another one.
    panel->setObjectName(QStringLiteral("picMapEditor"));
    panel->setGeometry(PanelPlace);
    panel->hide();

    auto* picBack = new QWidget(panel);
    picBack->setObjectName(QStringLiteral("picBack"));
    // This square is the visible part of the palette: the far taller sheet is its child, is
    // clipped to it and moves behind it when scrolled.
    picBack->setGeometry(4, 4, PaletteSide, PaletteSide);
    new PaletteSheet(picBack);
    auto* scrlPicture = new QScrollBar(Qt::Vertical, panel);
    scrlPicture->setObjectName(QStringLiteral("scrlPicture"));
    scrlPicture->setGeometry(4 + PaletteSide, 4, 17, PaletteSide);
    scrlPicture->setRange(0, HighestPaletteRow);
    QObject::connect(scrlPicture, &QScrollBar::valueChanged, ScrollTilePalette);
    auto* picSelect = new QLabel(panel);
    picSelect->setObjectName(QStringLiteral("picSelect"));
    picSelect->setGeometry(4, 236, TileSize, TileSize);

    auto* modes = new QButtonGroup(panel);
    auto* optLayers = AddOption(*panel, *modes, "optLayers", "Layers", QRect(44, 236, 90, 16));
    auto* optAttribs =
        AddOption(*panel, *modes, "optAttribs", "Attributes", QRect(44, 254, 110, 16));
    optLayers->setChecked(true);

    // Both frames lie on this one place, so only one of them may be shown at a time.
    const QRect framePlace(4, 274, 249, 116);
    auto* fraLayers = new QGroupBox(QStringLiteral("Layers"), panel);
    fraLayers->setObjectName(QStringLiteral("fraLayers"));
    fraLayers->setGeometry(framePlace);
    auto* layers = new QButtonGroup(fraLayers);
    for (std::size_t n = 0; n < LayerOptions.size(); ++n) {
        AddOption(*fraLayers, *layers, LayerOptions[n].name, LayerOptions[n].caption,
                  QRect(8, 18 + 18 * static_cast<int>(n), 110, 16));
    }
    fraLayers->findChild<QRadioButton*>(QStringLiteral("optGround"))->setChecked(true);
    AddButton(*fraLayers, "cmdClear", "Clear", QRect(150, 84, 90, 24), ClearSelectedLayer);

    auto* fraAttribs = new QGroupBox(QStringLiteral("Attributes"), panel);
    fraAttribs->setObjectName(QStringLiteral("fraAttribs"));
    fraAttribs->setGeometry(framePlace);
    auto* attributes = new QButtonGroup(fraAttribs);
    for (std::size_t n = 0; n < AttributeOptions.size(); ++n) {
        const AttributeOption& option = AttributeOptions[n];
        // Rows are 15 pixels apart here, against 18 for the layers, so that six fit: the last
        // starts at 18 + 15 * 5 = 93 and ends at 108, inside the frame's height of 116.
        auto* button = AddOption(*fraAttribs, *attributes, option.name, option.caption,
                                 QRect(8, 18 + 15 * static_cast<int>(n), 110, 15));
        if (option.showDialog != nullptr) {
            // Uses clicked, which setChecked does not emit, so the preselection below cannot open
            // a dialog. Clicking the option already chosen opens its dialog again, which lets its
            // values be changed.
            QObject::connect(button, &QRadioButton::clicked, option.showDialog);
        }
    }
    fraAttribs->findChild<QRadioButton*>(QStringLiteral("optBlocked"))->setChecked(true);
    AddButton(*fraAttribs, "cmdClear2", "Clear", QRect(150, 84, 90, 24), ClearAllAttributes);
    // Matches the initial mode, Layers; the two handlers below swap the frames from then on.
    fraAttribs->hide();

    QObject::connect(optLayers, &QRadioButton::clicked, [fraLayers, fraAttribs, optLayers] {
        if (optLayers->isChecked()) {
            fraLayers->show();
            fraAttribs->hide();
        }
    });
    QObject::connect(optAttribs, &QRadioButton::clicked, [fraLayers, fraAttribs, optAttribs] {
        if (optAttribs->isChecked()) {
            fraAttribs->show();
            fraLayers->hide();
        }
    });

    AddButton(*panel, "cmdProperties", "Properties", QRect(4, 396, 80, 26),
              ShowModal<MapPropertiesDialog>);
    AddButton(*panel, "cmdSend", "Send", QRect(88, 396, 80, 26), [] {
        SubmitEditedMap();
        BackToGameWidth();
    });
    AddButton(*panel, "cmdCancel", "Cancel", QRect(172, 396, 80, 26), [] {
        CloseMapEditor();
        BackToGameWidth();
    });
    return panel;
}

bool InsideView(int x, int y) {
    return x >= 0 && x < MapWidth && y >= 0 && y < MapHeight;
}

// Integer division rounding down, as the cell of a pixel left of or above the view is negative.
int CellOf(int pixel) {
    // With 32-pixel tiles, pixel -1 gives -((1 + 31) / 32) = -1 and pixel -33 gives -2. Plain
    // division would turn -1 into cell 0, and a drag just past the edge would paint the border
    // cells.
    return pixel >= 0 ? pixel / TileSize : -((-pixel + TileSize - 1) / TileSize);
}

void PaintLayer(MapTile& tile, Integer value) {
    for (const LayerOption& option : LayerOptions) {
        // The layer buttons form an exclusive group, so one field is written and the cell's other
        // layers keep their tiles.
        if (Chosen(option.name)) {
            tile.*option.field = value;
        }
    }
}

void PaintAttribute(MapTile& tile) {
    if (Chosen("optBlocked")) {
        // Only the type changes here; the three arguments keep what they held.
        tile.Type = TileBlocked;
        return;
    }
    // The arguments' meaning depends on the type: target map and cell for a warp, item and amount
    // for an item, item and take-away flag for a key, door cell for a key opener. Unused ones are
    // written as 0, so no value of an earlier type stays behind.
    const auto set = [&tile](Byte type, Long arg1, Long arg2, Long arg3) {
        tile.Type = type;
        tile.Arg1 = static_cast<Integer>(arg1);
        tile.Arg2 = static_cast<Integer>(arg2);
        tile.Arg3 = static_cast<Integer>(arg3);
    };
    if (Chosen("optWarp")) {
        set(TileWarp, EditorWarpMap, EditorWarpX, EditorWarpY);
    } else if (Chosen("optItem")) {
        set(TileItem, EditorItemNum, EditorItemValue, 0);
    } else if (Chosen("optNpcAvoid")) {
        set(TileNpcAvoid, 0, 0, 0);
    } else if (Chosen("optKey")) {
        set(TileKey, EditorKeyItem, EditorKeyTake, 0);
    } else if (Chosen("optKeyOpen")) {
        set(TileKeyOpen, EditorKeyOpenX, EditorKeyOpenY, 0);
    }
}

}  // namespace

QWidget& MapEditorPanel() {
    GameWindow& window = frmVelmar();
    // Searched for on each call instead of being cached, so a game window that was unloaded and
    // made again gets a new panel.
    auto* panel = window.findChild<QWidget*>(QStringLiteral("picMapEditor"));
    return panel != nullptr ? *panel : *MakePanel(window);
}

void OpenMapEditor() {
    // Must precede the first edit, since closing the editor restores whatever this copy holds.
    StagingMap = CurrentMap;
    MapEditorActive = true;
    MapEditorPanel().show();
    PanelControl<PaletteSheet>("picBackSelect")
        .LoadSheet(QString::fromStdString(GraphicsFolder()) + QStringLiteral("tiles.bmp"));
}

void CloseMapEditorPanel() {
    // Unlike CloseMapEditor, this leaves CurrentMap alone: restoring the copy would overwrite the
    // map that has just arrived.
    MapEditorActive = false;
    MapEditorPanel().hide();
    for (const char* name : {"frmMapWarp", "frmMapProperties"}) {
        if (auto* dialog = frmVelmar().findChild<QDialog*>(QString::fromLatin1(name))) {
            // Ends the dialog's exec loop as Cancel would; ShowModal then destroys the dialog as
            // it returns.
            dialog->reject();
        }
    }
}

void PaintMapCell(Qt::MouseButtons buttons, int x, int y) {
    if (!MapEditorActive) {
        return;
    }
    const int cellX = CellOf(x);
    const int cellY = CellOf(y);
    if (!InsideView(cellX, cellY)) {
        return;
    }
    MapTile& tile = CurrentMap.Tile[cellX][cellY];
    const bool layers = Chosen("optLayers");
    // Compares the whole set of buttons, so holding left and right together neither paints nor
    // clears.
    if (buttons == Qt::LeftButton) {
        if (layers) {
            // Tiles are numbered row by row, seven to a row: column 3 of row 2 is 3 + 2 * 7 = 17.
            // The top left tile is number 0, the same value that clearing writes.
            PaintLayer(tile, static_cast<Integer>(PaletteTileX + PaletteTileY * TileSheetColumns));
        } else {
            PaintAttribute(tile);
        }
    } else if (buttons == Qt::RightButton) {
        if (layers) {
            PaintLayer(tile, 0);
        } else {
            tile.Type = TileWalkable;
            tile.Arg1 = 0;
            tile.Arg2 = 0;
            tile.Arg3 = 0;
        }
    }
}

void PickPaletteTile(Qt::MouseButtons buttons, int x, int y) {
    auto& sheet = PanelControl<PaletteSheet>("picBackSelect");
    // While a button is held, Qt goes on sending moves from outside the widget, so the bounds test
    // keeps a drag from choosing a tile off the sheet. Inside it, pixel (100, 70) gives column 3,
    // row 2.
    if (buttons == Qt::LeftButton && sheet.rect().contains(x, y)) {
        PaletteTileX = x / TileSize;
        PaletteTileY = y / TileSize;
    }
    const QRect chosen(static_cast<int>(PaletteTileX) * TileSize,
                       static_cast<int>(PaletteTileY) * TileSize, TileSize, TileSize);
    PanelControl<QLabel>("picSelect").setPixmap(QPixmap::fromImage(sheet.Sheet().copy(chosen)));
}

void ScrollTilePalette() {
    // The sheet moves up as the bar goes down: at value 10 its top lies 320 pixels above the
    // visible square. Picking needs no correction for this, because mouse positions are relative
    // to the sheet itself.
    PanelControl<PaletteSheet>("picBackSelect")
        .move(0, -TileSize * PanelControl<QScrollBar>("scrlPicture").value());
}

void SubmitEditedMap() {
    // Has to come before closing, which replaces the edited CurrentMap with the copy taken on
    // opening.
    UploadEditedMap();
    CloseMapEditor();
}

void CloseMapEditor() {
    CurrentMap = StagingMap;
    MapEditorActive = false;
    MapEditorPanel().hide();
}

void ClearSelectedLayer() {
    for (const LayerOption& option : LayerOptions) {
        // The choice is tested first, so the question is asked for the chosen layer alone.
        if (Chosen(option.name) && AskYesNo(option.question)) {
            for (auto& column : CurrentMap.Tile) {
                for (MapTile& tile : column) {
                    tile.*option.field = 0;
                }
            }
        }
    }
}

void ClearAllAttributes() {
    if (!AskYesNo("Are you sure you wish to clear the attributes on this map?")) {
        return;
    }
    // Changes CurrentMap only, so until the map is sent, Cancel brings the attributes back along
    // with everything else.
    for (auto& column : CurrentMap.Tile) {
        for (MapTile& tile : column) {
            tile.Type = TileWalkable;
        }
    }
}
