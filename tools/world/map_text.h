// A map written as text: a header of the map's fields, a legend that gives each character a whole
// cell (layers, type and arguments), and a layout of 12 rows of 16 such characters.
//
//   ; a comment (a line of its own, anywhere)
//   [map]
//   Name=Brindlewick
//   Moral=1
//   Right=2
//   Npc=2 3
//   [legend]
//   . ground=Grass avoid
//   * ground=Grass mask=Torch anim=TorchFlare blocked
//   > ground=Path warp=5,8,10
//   [layout]
//   ................      (12 rows)
//
// Header keys: Name, Version, Moral, Up, Down, Left, Right, Music, BootMap, BootX, BootY, Shop,
// and Npc (up to five NPC numbers). A legend line is one character, then words: ground=, mask=,
// anim= and fringe= take a tile of our tiles.bmp by name (Grass, StoneWall) or number; the type is
// walk (the default), blocked, avoid (no NPC steps there), warp=map,x,y, item=number,amount,
// key=item,used (used 1: the key is used up) or keyopen=x,y.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "server/world/world.h"

// The map the text describes; empty with the reason, naming the line, when it cannot be read.
std::optional<MapRecord> ReadMapText(std::string_view text, std::string& error);

// The number of a tile of our sheet by its name; empty when no tile has that name.
std::optional<int> SheetTileNumber(std::string_view name);
