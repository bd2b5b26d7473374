// The start of a sprite's slide into the cell it has just taken.
#pragma once

#include "common/game_constants.h"

inline constexpr int SlideDistance = 32;

// The sprite starts a cell back, on the side it came from; the frame loop slides it home. A
// direction outside 0 to 3 leaves it on its cell.
template <typename Sprite>
void StartSlideIntoCell(Sprite& sprite, Byte dir) {
    sprite.OffsetX = 0;
    sprite.OffsetY = 0;
    switch (dir) {
        case DirUp:
            sprite.OffsetY = SlideDistance;
            break;
        case DirDown:
            sprite.OffsetY = -SlideDistance;
            break;
        case DirLeft:
            sprite.OffsetX = SlideDistance;
            break;
        case DirRight:
            sprite.OffsetX = -SlideDistance;
            break;
        default:
            break;
    }
}

// A move the server reported: the sprite takes its new cell, faces and moves as told, and starts
// its slide there.
template <typename Sprite>
void TakeReportedStep(Sprite& sprite, Byte x, Byte y, Byte dir, Byte movement) {
    sprite.X = x;
    sprite.Y = y;
    sprite.Dir = dir;
    sprite.Movement = movement;
    StartSlideIntoCell(sprite, dir);
}
