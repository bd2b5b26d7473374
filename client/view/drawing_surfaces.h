// The drawing surfaces of the game view: the back buffer each frame is drawn on and the three
// bitmap sheets, made when the game window opens and released when the program ends.
#pragma once

#include <QImage>
#include <string>

// The 512 by 384 picture each frame is put together on.
extern QImage BackBuffer;
// The sheets from gfx/sprites.bmp, gfx/tiles.bmp and gfx/items.bmp, with their pure black pixels
// made transparent, so that drawing a cell leaves what lies below them.
extern QImage SpriteSheet;
extern QImage TileSheet;
extern QImage ItemSheet;

// Shows the game window and loads the surfaces.
void StartDirectDraw();
// Makes the back buffer and loads the three sheets from the gfx folder. When one of them is
// missing or cannot be read: a box naming the folder, then ShutdownClient, and false.
bool LoadGraphicsSurfaces();
// Drops the back buffer and the sheets; harmless when they were never made.
void ReleaseDirectDraw();
// True when the surfaces need loading again. Pictures in memory are never taken away by the
// display, so this holds only when they are not there at all.
bool IsDisplayLost();
// True while the back buffer and the three sheets are loaded.
bool SurfacesReady();

// The folder the sheets are read from: the program's folder followed by "/gfx/".
std::string GraphicsFolder();
// The box shown when the sheets are missing.
std::string MissingGraphicsText();
