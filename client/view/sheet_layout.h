// How the three bitmap sheets are laid out in 32 by 32 cells, shared by the renderer and by the
// program that paints the sheets; and the numbers of the pictures our own sheets hold.
#pragma once

#include <QRect>

inline constexpr int TileSize = 32;
inline constexpr int ViewWidth = 512;
inline constexpr int ViewHeight = 384;

// gfx/tiles.bmp: 7 tiles a row, as many rows as needed.
inline constexpr int TileSheetColumns = 7;
// gfx/sprites.bmp: one row per sprite; 3 frames for each of the 4 directions.
inline constexpr int SpriteFramesPerDirection = 3;
inline constexpr int SpriteSheetColumns = 4 * SpriteFramesPerDirection;
inline constexpr int SpriteFrameStanding = 0;
inline constexpr int SpriteFrameStepping = 1;
inline constexpr int SpriteFrameStriking = 2;

inline constexpr QRect TileSource(int tile) {
    return {TileSize * (tile % TileSheetColumns), TileSize * (tile / TileSheetColumns), TileSize,
            TileSize};
}
inline constexpr QRect ItemSource(int picture) {
    return {0, TileSize * picture, TileSize, TileSize};
}
inline constexpr QRect SpriteSource(int sprite, int direction, int frame) {
    return {TileSize * (SpriteFramesPerDirection * direction + frame), TileSize * sprite, TileSize,
            TileSize};
}

// The tiles our tiles.bmp holds.
enum SheetTile : int {
    TileGrass = 0,
    TileGrassFlowers = 1,
    TileGrassDark = 2,
    TilePath = 3,
    TileSand = 4,
    TileStoneFloor = 5,
    TileWoodFloor = 6,
    TileWater = 7,
    TileWaterRipple = 8,  // the water's second animation phase
    TileStoneWall = 9,
    TileBrickWall = 10,
    TileBridge = 11,
    TileCobbles = 12,
    TileDarkWater = 13,
    TileBush = 14,  // from here on, objects on black: drawn as masks and fringes
    TileRock = 15,
    TileDoor = 16,
    TileFlowers = 17,
    TileChest = 18,
    TileSign = 19,
    TileFence = 20,
    TileTreeTrunk = 21,
    TileTreeTop = 22,
    TileRoof = 23,
    TileTorch = 24,
    TileTorchFlare = 25,
    TileWell = 26,
    TileLilyPad = 27,
    SheetTileCount = 28
};

// The characters our sprites.bmp holds; the default classes use 1 to 3.
enum SheetSprite : int {
    SpriteVillager = 0,
    SpriteWarrior = 1,
    SpriteMage = 2,
    SpriteRanger = 3,
    SpriteSkeleton = 4,
    SpriteGoblin = 5,
    SpriteShopkeeper = 6,
    SpriteGuard = 7,
    SheetSpriteCount = 8
};

// The pictures our items.bmp holds.
enum SheetItem : int {
    PictureSword = 0,
    PictureAxe = 1,
    PictureStaff = 2,
    PictureBow = 3,
    PictureLeatherArmor = 4,
    PicturePlateArmor = 5,
    PictureHelmet = 6,
    PictureShield = 7,
    PictureRedPotion = 8,
    PictureBluePotion = 9,
    PictureGreenPotion = 10,
    PictureKey = 11,
    PictureGold = 12,
    PictureScroll = 13,
    SheetItemCount = 14
};
