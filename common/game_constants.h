// Limits and code numbers that both programs and the wire share.
#pragma once

#include <cstdint>

using Byte = std::uint8_t;     // unsigned 8-bit field
using Integer = std::int16_t;  // signed 16-bit field
using Long = std::int32_t;     // signed 32-bit field

inline constexpr char ProductName[] = "Velmar Engine";
inline constexpr int GamePort = 7000;

// Slot numbers run from 1 to this value and map numbers from 1 to MapCount, so both counts are
// themselves valid indexes.
inline constexpr int SlotCount = 70;
inline constexpr int CharsPerAccount = 3;
inline constexpr int MapCount = 1000;
// InventorySlot and MapItem keep the item number in a Byte with 0 for an empty place, so 255 is
// the highest count that fits: number 256 would wrap to 0 and read as empty.
inline constexpr int ItemCount = 255;
inline constexpr int NpcCount = 255;
inline constexpr int ShopCount = 255;
inline constexpr int SpellCount = 255;
inline constexpr int InventorySize = 50;
inline constexpr int SpellSlotCount = 20;
// Cells count from 0, unlike slots and maps: x runs 0..15, so a cell at x = MapWidth is already
// outside.
inline constexpr int MapWidth = 16;
inline constexpr int MapHeight = 12;
inline constexpr int MapItemSlotCount = 20;
inline constexpr int MapNpcSlotCount = 5;
inline constexpr int TradeLineCount = 8;
// NameText is built on this length: a longer name loses what follows its 20th character, a shorter
// one is padded with blanks.
inline constexpr int NameLength = 20;
inline constexpr int SayLength = 255;

enum Direction : int { DirUp = 0, DirDown = 1, DirLeft = 2, DirRight = 3 };
enum Movement : int { MovementStanding = 0, MovementWalking = 1, MovementRunning = 2 };

enum Sex : int { SexMale = 0, SexFemale = 1 };

enum TileType : int {
    TileWalkable = 0,
    TileBlocked = 1,
    TileWarp = 2,
    TileItem = 3,
    TileNpcAvoid = 4,
    TileKey = 5,
    TileKeyOpen = 6,
};

enum ItemType : int {
    ItemTypeNone = 0,
    ItemTypeWeapon = 1,
    ItemTypeArmor = 2,
    ItemTypeHelmet = 3,
    ItemTypeShield = 4,
    ItemTypePotionAddHP = 5,
    ItemTypePotionAddMP = 6,
    ItemTypePotionAddSP = 7,
    ItemTypePotionSubHP = 8,
    ItemTypePotionSubMP = 9,
    ItemTypePotionSubSP = 10,
    ItemTypeKey = 11,
    ItemTypeCurrency = 12,
    ItemTypeSpell = 13,
};

// There is no value for "none": a blank NpcRecord holds 0 and so counts as attacking on sight.
enum NpcBehavior : int {
    NpcBehaviorAttackOnSight = 0,
    NpcBehaviorAttackWhenAttacked = 1,
    NpcBehaviorFriendly = 2,
    NpcBehaviorShopKeeper = 3,
    NpcBehaviorGuard = 4,
};

// Zero is a real effect here, unlike in ItemType, so a blank SpellEntry reads as SpellTypeAddHP.
enum SpellType : int {
    SpellTypeAddHP = 0,
    SpellTypeAddMP = 1,
    SpellTypeAddSP = 2,
    SpellTypeSubHP = 3,
    SpellTypeSubMP = 4,
    SpellTypeSubSP = 5,
    SpellTypeGiveItem = 6,
};

enum MapMoral : int { MapMoralNone = 0, MapMoralSafeZone = 1 };

enum AccessLevel : int {
    AccessPlayer = 0,
    AccessModerator = 1,
    AccessGameMaster = 2,
    AccessContentEditor = 3,
    AccessHeadAdmin = 4,
};

enum TextColor : int {
    ColorBlack = 0,
    ColorBlue = 1,
    ColorGreen = 2,
    ColorCyan = 3,
    ColorRed = 4,
    ColorMagenta = 5,
    ColorYellow = 6,
    ColorWhite = 7,
    ColorGray = 8,
    ColorLightBlue = 9,
    ColorLightGreen = 10,
    ColorLightCyan = 11,
    ColorLightRed = 12,
    ColorLightMagenta = 13,
    ColorLightYellow = 14,
    ColorBrightWhite = 15,
};
