// What the view tests share: a program folder whose gfx sheets hold plain known colours, loaded
// as the game's surfaces, and an empty map with the local player set.
#pragma once

#include <QDir>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include "client/view/drawing_surfaces.h"
#include "client/view/sheet_layout.h"
#include "client/view/text_drawing.h"
#include "screen_fixture.h"

// Tiles from ObjectTilesFrom on, sprites and items have black parts: the left half of an object
// tile, the left 4 columns of a sprite cell and the lower half of an item picture.
inline constexpr int TestTileRows = 4;
inline constexpr int ObjectTilesFrom = 14;
inline constexpr int TestSprites = 4;
inline constexpr int TestPictures = 4;
inline constexpr int SpriteTopRows = 4;  // a sprite cell's top rows show its own band colour

inline QRgb TileColour(int tile) {
    return qRgb(8 + 8 * tile, 255 - 8 * tile, 60 + 30 * (tile % 5));
}
inline QRgb SpriteColour(int sprite, int column) {
    return qRgb(30 + 30 * sprite, 10 + 20 * column, 200);
}
inline QRgb SpriteBandColour() {
    return qRgb(250, 250, 10);
}
inline QRgb ItemColour(int picture) {
    return qRgb(180, 30 + 40 * picture, 30);
}
inline QRgb Black() {
    return qRgb(0, 0, 0);
}

inline void WriteTestSheets(const QString& gfxFolder) {
    QDir().mkpath(gfxFolder);
    QImage tiles(TileSheetColumns * TileSize, TestTileRows * TileSize, QImage::Format_RGB32);
    tiles.fill(Qt::black);
    QImage sprites(SpriteSheetColumns * TileSize, TestSprites * TileSize, QImage::Format_RGB32);
    sprites.fill(Qt::black);
    QImage items(TileSize, TestPictures * TileSize, QImage::Format_RGB32);
    items.fill(Qt::black);
    {
        QPainter painter(&tiles);
        for (int tile = 0; tile < TileSheetColumns * TestTileRows; ++tile) {
            QRect cell = TileSource(tile);
            if (tile >= ObjectTilesFrom) {
                cell.setLeft(cell.left() + TileSize / 2);
            }
            painter.fillRect(cell, QColor(TileColour(tile)));
        }
    }
    {
        QPainter painter(&sprites);
        for (int sprite = 0; sprite < TestSprites; ++sprite) {
            for (int column = 0; column < SpriteSheetColumns; ++column) {
                const QRect cell = SpriteSource(sprite, column / 3, column % 3);
                painter.fillRect(cell.adjusted(4, SpriteTopRows, 0, 0),
                                 QColor(SpriteColour(sprite, column)));
                painter.fillRect(QRect(cell.left() + 4, cell.top(), TileSize - 4, SpriteTopRows),
                                 QColor(SpriteBandColour()));
            }
        }
    }
    {
        QPainter painter(&items);
        for (int picture = 0; picture < TestPictures; ++picture) {
            const QRect cell = ItemSource(picture);
            painter.fillRect(QRect(cell.topLeft(), QSize(TileSize, TileSize / 2)),
                             QColor(ItemColour(picture)));
        }
    }
    const QDir folder(gfxFolder);
    tiles.save(folder.filePath(QStringLiteral("tiles.bmp")), "BMP");
    sprites.save(folder.filePath(QStringLiteral("sprites.bmp")), "BMP");
    items.save(folder.filePath(QStringLiteral("items.bmp")), "BMP");
}

struct ViewTest : ScreenTest {
    QTemporaryDir folder;

    void SetUp() override {
        ScreenTest::SetUp();
        ASSERT_TRUE(folder.isValid());
        SetProgramFolder(folder.path().toStdString());
        WriteTestSheets(folder.filePath(QStringLiteral("gfx")));
        CurrentMap = MapRecord{};
        for (MapItem& item : MapItems) {
            item = MapItem{};
        }
        for (MapNpc& npc : MapNpcs) {
            npc = MapNpc{};
        }
        ResetDoorOpened();
        AnimPhase = 0;
        AnimToggledAt = 0;
        MapEditorActive = false;
        for (int picture = 0; picture < TestPictures; ++picture) {
            Items[picture + 1].Pic = static_cast<Integer>(picture);
        }
        for (int sprite = 0; sprite < TestSprites; ++sprite) {
            Npcs[sprite + 1].Sprite = static_cast<Integer>(sprite);
        }
        LocalPlayerIndex = 1;
        SetTickSource([this] { return now; });
        ASSERT_TRUE(LoadGraphicsSurfaces());
        CreateGameFont("fixedsys", 18);
    }

    // Puts a player in use on the map, standing on the cell.
    static void PlacePlayer(int index, int x, int y, int dir, int sprite, int map = 1) {
        KnownPlayer& player = KnownPlayers[index];
        player.Name = "P" + std::to_string(index);
        player.X = static_cast<Byte>(x);
        player.Y = static_cast<Byte>(y);
        player.Dir = static_cast<Byte>(dir);
        player.Sprite = static_cast<Integer>(sprite);
        player.Map = static_cast<Integer>(map);
    }

    QRgb At(int x, int y) const { return BackBuffer.pixel(x, y); }

    // How many pixels of the colour lie in the rectangle of the back buffer.
    int CountColour(QRect area, QRgb colour) const {
        int count = 0;
        area &= BackBuffer.rect();
        for (int y = area.top(); y <= area.bottom(); ++y) {
            for (int x = area.left(); x <= area.right(); ++x) {
                count += BackBuffer.pixel(x, y) == colour ? 1 : 0;
            }
        }
        return count;
    }

    std::int32_t now = 100000;
};
