// The map editor: its panel beside the view and the cell dialogs it opens.
#pragma once

// Opens the editor on the current map (the server allowed it with "editmap").
void OpenMapEditor();
// Hides the editor panel and unloads the warp and map properties dialogs when they are shown
// (a map arrived while the editor was open).
void CloseMapEditorPanel();
