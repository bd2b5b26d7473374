// What the client knows of the world: every record, table and flag, and their resets.
#pragma once

#include <string>
#include <vector>

#include "common/bounded_table.h"
#include "common/fixed_text.h"
#include "common/game_constants.h"
#include "common/game_records.h"

// The client keeps the catalogues' long texts (sayings) at 100 characters.
inline constexpr int ClientSayLength = 100;
using NpcEntry = NpcRecord<ClientSayLength>;
using ShopEntry = ShopRecord<ClientSayLength>;

// One per server player slot. Only the local player's entry uses the inventory, worn slots,
// spells, stats, maxima, LastPickUpAt and JustCast.
struct KnownPlayer {
    NameText Name;  // blank = slot not in use
    Integer Sprite = 0;
    Byte Access = 0;
    Byte PK = 0;
    Long HP = 0;
    Long MP = 0;
    Long SP = 0;
    Byte STR = 0;
    Byte DEF = 0;
    Byte SPEED = 0;
    Byte MAGI = 0;
    Byte ArmorSlot = 0;
    Byte WeaponSlot = 0;
    Byte HelmetSlot = 0;
    Byte ShieldSlot = 0;
    BoundedTable<InventorySlot, 1, InventorySize> Inv;
    BoundedTable<Byte, 1, SpellSlotCount> Spell;
    Integer Map = 0;  // 0 = not on a map this client knows
    Byte X = 0;
    Byte Y = 0;
    Byte Dir = DirUp;
    Long MaxHP = 0;
    Long MaxMP = 0;
    Long MaxSP = 0;
    Integer OffsetX = 0;  // pixels from the cell while sliding, +-32 down to 0
    Integer OffsetY = 0;
    Byte Movement = MovementStanding;
    Byte Striking = 0;
    Long LastStrikeAt = 0;  // 0 = long ago
    Long LastPickUpAt = 0;
    Byte JustCast = 0;
    friend bool operator==(const KnownPlayer&, const KnownPlayer&) = default;
};

// A class as the server's class list sends it, with its starting vitals.
struct ClassEntry {
    NameText Name;
    Byte STR = 0;
    Byte DEF = 0;
    Byte SPEED = 0;
    Byte MAGI = 0;
    Long HP = 0;
    Long MP = 0;
    Long SP = 0;
    friend bool operator==(const ClassEntry&, const ClassEntry&) = default;
};

template <typename T>
using CellGrid = BoundedTable<BoundedTable<T, 0, MapHeight - 1>, 0, MapWidth - 1>;  // [x][y]

// The client's form of a map: the server's fields without its spare byte.
struct MapRecord {
    NameText Name;
    Long MapVersion = 0;
    Byte Moral = MapMoralNone;
    Integer Up = 0;  // neighbour map numbers, 0 none
    Integer Down = 0;
    Integer Left = 0;
    Integer Right = 0;
    Byte Music = 0;
    Integer BootMap = 0;
    Byte BootX = 0;
    Byte BootY = 0;
    Byte Shop = 0;
    CellGrid<MapTile> Tile;
    BoundedTable<Byte, 1, MapNpcSlotCount> Npc;
    friend bool operator==(const MapRecord&, const MapRecord&) = default;
};

// A live NPC as the client draws it; the server keeps its vitals and target.
struct MapNpc {
    Byte Num = 0;  // 0 = slot empty
    Byte X = 0;
    Byte Y = 0;
    Byte Dir = DirUp;
    Integer OffsetX = 0;
    Integer OffsetY = 0;
    Byte Movement = MovementStanding;
    Byte Striking = 0;
    Long LastStrikeAt = 0;
    friend bool operator==(const MapNpc&, const MapNpc&) = default;
};

// Entries 0..MaxClasses, made afresh by every class list; empty until the first one arrives.
using ClassTable = SizedTable<ClassEntry>;

extern BoundedTable<KnownPlayer, 1, SlotCount> KnownPlayers;  // index = the server's player slot
extern ClassTable Classes;
extern BoundedTable<ItemEntry, 1, ItemCount> Items;
extern BoundedTable<NpcEntry, 1, NpcCount> Npcs;
extern BoundedTable<ShopEntry, 1, ShopCount> Shops;
extern BoundedTable<SpellEntry, 1, SpellCount> Spells;
extern MapRecord CurrentMap;  // the map shown
extern MapRecord StagingMap;  // receives a transfer; becomes CurrentMap on "mapdone"
extern BoundedTable<MapItem, 1, MapItemSlotCount> MapItems;
extern BoundedTable<MapItem, 1, MapItemSlotCount> StagingMapItems;
extern BoundedTable<MapNpc, 1, MapNpcSlotCount> MapNpcs;
extern BoundedTable<MapNpc, 1, MapNpcSlotCount> StagingMapNpcs;
extern CellGrid<Byte> DoorOpened;  // 1 while the key door of that cell of the current map is open

extern Long LocalPlayerIndex;
extern bool GameRunning;
extern bool AwaitingMap;  // a map transfer is pending: no steps are taken
extern bool HeldUp;
extern bool HeldDown;
extern bool HeldLeft;
extern bool HeldRight;
extern bool HeldShift;
extern bool HeldCtrl;
extern std::string ChatInput;
extern Byte AnimPhase;  // 0 or 1; while 1 a cell's Anim tile replaces its Mask tile
extern Long AnimToggledAt;
extern Long FramesPerSecond;
extern bool MapEditorActive;
extern Long PaletteTileX;
extern Long PaletteTileY;
extern Long EditorWarpMap;
extern Long EditorWarpX;
extern Long EditorWarpY;
extern Long EditorItemNum;
extern Long EditorItemValue;
extern Long EditorKeyItem;
extern Long EditorKeyTake;
extern Long EditorKeyOpenX;
extern Long EditorKeyOpenY;
extern bool ItemEditorOpen;
extern bool NpcEditorOpen;
extern bool ShopEditorOpen;
extern bool SpellEditorOpen;
extern Long EditedRecordIndex;  // record (1..255) open in a catalogue editor
extern Long WeatherState;
extern Long DayPhase;
extern Byte MaxClasses;

// Blanks the name and zeroes every other field of the entry except its spell slots, which keep
// their numbers.
void ResetKnownPlayer(int index);
void ResetDoorOpened();
// True when the entry's name holds more than blanks.
bool PlayerInUse(int index);
