// The map editor. Its panel and dialogs come with the editors; until then these do nothing.
#include "client/editors/map_editor.h"

void OpenMapEditor() {}  // will show picMapEditor and take the editor's copy of the map

void CloseMapEditorPanel() {}  // will hide picMapEditor and unload frmMapWarp, frmMapProperties
