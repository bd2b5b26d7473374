// Draws the map view from the client's tables: ground, mask and animation layers, ground items,
// NPCs, players and the fringe layer, copied in 32 by 32 cells from the sheets. The routines draw
// through the painter they are given, so the game's back buffer and the map editor share them.
#pragma once

#include <QPoint>
#include <QRect>
#include <cstdint>

class QImage;
class QPainter;

// Copies one cell of the sheet to the target: keyed leaves what lies under the sheet's black
// pixels, unkeyed copies them as black. A source rectangle outside the sheet draws nothing.
void BlitCell(QPainter& view, const QImage& sheet, const QRect& source, QPoint target, bool keyed);

// The cell's ground, then its animation tile (phase 1) or its mask (door not open).
void DrawGroundAndMaskTile(QPainter& view, int x, int y);
// Ground item 1..20 of MapItems.
void DrawMapItem(QPainter& view, int slot);
void DrawFringeTile(QPainter& view, int x, int y);
// Player 1..70 of KnownPlayers, with its slide and its strike; ends a strike older than 1000 ms.
void DrawPlayerSprite(QPainter& view, int index);
// NPC slot 1..5 of MapNpcs, drawn as a player is; nothing for an empty slot.
void DrawMapNpcSprite(QPainter& view, int slot);

// True for a player drawn on the view: in use and on the local player's map.
bool PlayerOnShownMap(int index);
// Every layer of the current map in drawing order: the ground and mask of each cell row by row,
// the ground items, the NPCs, the players on the map, and the fringe of each cell.
void DrawMapLayers(QPainter& view);

// The sprite frame a walker or striker shows (0 standing, 1 stepping, 2 striking), at that tick.
int SpriteFrame(int striking, std::int32_t lastStrikeAt, int dir, int offsetX, int offsetY,
                std::int32_t now);
