// The map editor: painting the current map's cells with the chosen layer or attribute.
#pragma once

// A mouse button pressed or moved at pixel (x, y) of the view while the editor is open.
void PaintMapCell(int button, int shift, int x, int y);
