// The map view's layers.
#include "client/view/map_renderer.h"

#include <QImage>
#include <QPainter>
#include <cstdint>

#include "client/view/drawing_surfaces.h"
#include "client/view/sheet_layout.h"
#include "client/world/client_tables.h"
#include "client/world/player_accessors.h"
#include "common/game_constants.h"
#include "common/ticks.h"

namespace {

// Paints the map from the client's tables through whatever painter it is given, each layer
// covering the one before. DrawMapLayers sets the order, and every picture ends in BlitCell, which
// drops cells that do not lie on their sheet. Players and NPCs are both turned into a Walker so
// that one routine places and animates them. Drawing also changes state: a strike that has run its
// time is cleared in the player or NPC entry itself.
constexpr int StrikeFrameMs = 500;
constexpr int StrikeShownMs = 1000;
constexpr int SpriteLift = 4;  // sprites stand this many pixels higher than their cell

// What a player and an NPC share for drawing.
struct Walker {
    // The two strike fields are references so that DrawWalker can clear them in the table entry;
    // the others are plain copies.
    Byte& Striking;
    Long& LastStrikeAt;
    int Dir;
    int X;
    int Y;
    int OffsetX;
    int OffsetY;
};

void DrawWalker(QPainter& view, Walker walker, int sprite) {
    const std::int32_t now = TickCount();
    const int frame = SpriteFrame(walker.Striking, walker.LastStrikeAt, walker.Dir, walker.OffsetX,
                                  walker.OffsetY, now);
    if (PeriodPassed(now, walker.LastStrikeAt, StrikeShownMs)) {
        walker.Striking = 0;
        walker.LastStrikeAt = 0;
    }
    QRect source = SpriteSource(sprite, walker.Dir, frame);
    QPoint target(TileSize * walker.X + walker.OffsetX,
                  TileSize * walker.Y + walker.OffsetY - SpriteLift);
    // Moving the top edge keeps the bottom where it is. On row 0 without an offset the target y is
    // -4, so the source loses its top 4 rows and the remaining 28 are drawn at y = 0. A sprite
    // wholly above the view leaves an empty source, which BlitCell skips.
    if (target.y() < 0) {
        // Only the rows inside the view are drawn.
        source.setTop(source.top() - target.y());
        target.setY(0);
    }
    BlitCell(view, SpriteSheet, source, target, true);
}

}  // namespace

void BlitCell(QPainter& view, const QImage& sheet, const QRect& source, QPoint target, bool keyed) {
    // A picture number beyond the sheet's end gives a rectangle outside it and ends here, so
    // callers need not check their numbers.
    if (source.isEmpty() || !sheet.rect().contains(source)) {
        return;
    }
    if (!keyed) {
        view.fillRect(QRect(target, source.size()), Qt::black);
    }
    view.drawImage(target, sheet, source);
}

int SpriteFrame(int striking, std::int32_t lastStrikeAt, int dir, int offsetX, int offsetY,
                std::int32_t now) {
    // A strike takes precedence over walking: the striking frame shows for the first 500 ms, then
    // the standing one until the flag is cleared, even if the sprite is sliding.
    if (striking != 0) {
        return ElapsedMs(now, lastStrikeAt) < static_cast<std::uint32_t>(StrikeFrameMs)
                   ? SpriteFrameStriking
                   : SpriteFrameStanding;
    }
    constexpr int Half = TileSize / 2;
    // Only the offset along the facing direction counts. Facing down, with Half at 16, an offsetY
    // of -20 shows the stepping frame and -16 the standing one.
    switch (dir) {
        case DirUp:
            return offsetY < Half ? SpriteFrameStepping : SpriteFrameStanding;
        case DirDown:
            return offsetY < -Half ? SpriteFrameStepping : SpriteFrameStanding;
        case DirLeft:
            return offsetX < Half ? SpriteFrameStepping : SpriteFrameStanding;
        case DirRight:
            return offsetX < -Half ? SpriteFrameStepping : SpriteFrameStanding;
        default:
            return SpriteFrameStanding;
    }
}

void DrawGroundAndMaskTile(QPainter& view, int x, int y) {
    const MapTile& tile = CurrentMap.Tile[x][y];
    const QPoint target(TileSize * x, TileSize * y);
    // The ground is unkeyed, so it replaces whatever the cell held before. Tile 0 is a real
    // picture here, whereas 0 means no tile for the other layers. Ground 16 is column 2, row 2 of
    // the sheet, at (64, 64).
    BlitCell(view, TileSheet, TileSource(tile.Ground), target, false);
    // In phase 1 the animation tile stands in for the mask, whatever the door's state; a cell
    // without one keeps its mask in both phases.
    if (AnimPhase == 1 && tile.Anim > 0) {
        BlitCell(view, TileSheet, TileSource(tile.Anim), target, true);
    } else if (DoorOpened[x][y] == 0 && tile.Mask > 0) {
        // An open key door hides its mask: the door itself.
        BlitCell(view, TileSheet, TileSource(tile.Mask), target, true);
    }
}

void DrawMapItem(QPainter& view, int slot) {
    const MapItem& item = MapItems[slot];
    if (item.Num == 0) {
        return;
    }
    BlitCell(view, ItemSheet, ItemSource(Items[item.Num].Pic),
             QPoint(TileSize * item.X, TileSize * item.Y), true);
}

void DrawFringeTile(QPainter& view, int x, int y) {
    const Integer fringe = CurrentMap.Tile[x][y].Fringe;
    if (fringe > 0) {
        BlitCell(view, TileSheet, TileSource(fringe), QPoint(TileSize * x, TileSize * y), true);
    }
}

void DrawPlayerSprite(QPainter& view, int index) {
    KnownPlayer& player = KnownPlayers[index];
    DrawWalker(view,
               {player.Striking, player.LastStrikeAt, player.Dir, player.X, player.Y,
                player.OffsetX, player.OffsetY},
               player.Sprite);
}

void DrawMapNpcSprite(QPainter& view, int slot) {
    MapNpc& npc = MapNpcs[slot];
    // Number 0 marks an empty slot and must be caught before it is used to look up Npcs.
    if (npc.Num == 0) {
        return;
    }
    DrawWalker(view,
               {npc.Striking, npc.LastStrikeAt, npc.Dir, npc.X, npc.Y, npc.OffsetX, npc.OffsetY},
               Npcs[npc.Num].Sprite);
}

bool PlayerOnShownMap(int index) {
    // The order matters: the local index is checked with Contains before its map is read. The
    // local player passes this test as well, so it needs no drawing call of its own.
    return PlayerInUse(index) && KnownPlayers.Contains(static_cast<int>(LocalPlayerIndex)) &&
           ReadPlayerMap(index) == ReadPlayerMap(static_cast<int>(LocalPlayerIndex));
}

void DrawMapLayers(QPainter& view) {
    for (int y = 0; y < MapHeight; ++y) {
        for (int x = 0; x < MapWidth; ++x) {
            DrawGroundAndMaskTile(view, x, y);
        }
    }
    for (int slot = 1; slot <= MapItemSlotCount; ++slot) {
        DrawMapItem(view, slot);
    }
    for (int slot = 1; slot <= MapNpcSlotCount; ++slot) {
        DrawMapNpcSprite(view, slot);
    }
    for (int index = 1; index <= SlotCount; ++index) {
        if (PlayerOnShownMap(index)) {
            DrawPlayerSprite(view, index);
        }
    }
    // The fringe needs its own pass after the sprites; drawn along with the ground, it would lie
    // under them instead of covering them.
    for (int y = 0; y < MapHeight; ++y) {
        for (int x = 0; x < MapWidth; ++x) {
            DrawFringeTile(view, x, y);
        }
    }
}
