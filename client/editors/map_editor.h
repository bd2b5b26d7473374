// The map editor: its panel beside the view and the cell dialogs it opens.
#pragma once

// Opens the editor on the current map (the server allowed it with "editmap").
void OpenMapEditor();
// Hides the editor panel and unloads the warp and map properties dialogs when they are shown
// (a map arrived while the editor was open).
void CloseMapEditorPanel();
// A mouse button pressed or moved at pixel (x, y) of the view: paints the cell while the editor
// is open.
void PaintMapCell(int button, int shift, int x, int y);
