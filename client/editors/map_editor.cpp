// The map editor.
#include "client/editors/map_editor.h"

void PaintMapCell(int, int, int, int) {}  // will paint the cell under the mouse while editing
