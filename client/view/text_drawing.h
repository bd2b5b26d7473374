// Text on the game view: the player names over their sprites, the map editor's cell letters and
// the map's title, each written with a two-step black shadow in the game font.
#pragma once

#include <QColor>
#include <QFont>
#include <string_view>

class QPainter;

// The font of the names and the map title, made by CreateGameFont.
extern QFont GameFont;

// Makes GameFont: the face asked for where it exists, else a fixed-width one, sized so that its
// characters are 8 pixels wide as the names' centring expects, no taller than the height.
void CreateGameFont(std::string_view face, int height);
// Writes the text (single-byte characters) at (x, y), its top left, over shadows at +2 and +1.
void DrawShadowedText(QPainter& view, int x, int y, std::string_view text, const QColor& colour);

// The name of player 1..70 centred over its sprite, in the colour of its access level (player
// killers in light red).
void DrawPlayerNameTag(QPainter& view, int index);
// The colour of a player's name tag.
QColor NameTagColor(int pk, int access);
// With the map editor open: each cell's letter for its type (B, W, I, N, K, O).
void DrawEditorCellLetters(QPainter& view);
// The current map's name centred at the top: white on a safe map, light red elsewhere.
void DrawMapTitle(QPainter& view);
// The x at which a text of that many characters stands centred on the view.
int MapTitleX(int length);
