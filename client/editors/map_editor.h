// The map editor: its panel beside the view, painting the current map's cells by mouse, the tile
// palette, and the properties and attribute dialogs it opens. Edits go straight into CurrentMap;
// the copy taken on opening lets Cancel drop them all.
#pragma once

#include <Qt>

class QWidget;

// Opens the editor on the current map (the server allowed it with "editmap"): copies the map,
// shows the panel and loads the tile sheet into the palette. The panel keeps its choices.
void OpenMapEditor();
// Hides the editor panel and unloads the warp and map properties dialogs when they are shown
// (a map arrived while the editor was open).
void CloseMapEditorPanel();

// Paints (left button alone) or clears (right button alone) the cell under the pixel of the view
// with the chosen layer or attribute; nothing while the editor is closed or outside the cells.
void PaintMapCell(Qt::MouseButtons buttons, int x, int y);
// With the left button chooses the palette tile under the pixel of the sheet; always shows the
// chosen tile.
void PickPaletteTile(Qt::MouseButtons buttons, int x, int y);
// Scrolls the sheet to the palette bar's row.
void ScrollTilePalette();
// Uploads the edited map, then closes the editor.
void SubmitEditedMap();
// Puts the copy taken on opening back into the current map and closes the panel.
void CloseMapEditor();
// Clears the chosen layer of every cell, after a question.
void ClearSelectedLayer();
// Clears the type (not the arguments) of every cell, after a question.
void ClearAllAttributes();

// The panel picMapEditor of the game window, made hidden on first use.
QWidget& MapEditorPanel();
