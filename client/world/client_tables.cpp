// The client's tables and flags, the class table and the entry resets.
#include "client/world/client_tables.h"

#include <stdexcept>

// Defines the client's shared world state, which other modules read and write directly, and the
// few resets that need more than an assignment. The map, its items and its NPCs each exist twice,
// so that a transfer can fill the staging copy while the current one stays in use.
BoundedTable<KnownPlayer, 1, SlotCount> KnownPlayers;
ClassTable Classes;
BoundedTable<ItemEntry, 1, ItemCount> Items;
BoundedTable<NpcEntry, 1, NpcCount> Npcs;
BoundedTable<ShopEntry, 1, ShopCount> Shops;
BoundedTable<SpellEntry, 1, SpellCount> Spells;
MapRecord CurrentMap;
MapRecord StagingMap;
BoundedTable<MapItem, 1, MapItemSlotCount> MapItems;
BoundedTable<MapItem, 1, MapItemSlotCount> StagingMapItems;
BoundedTable<MapNpc, 1, MapNpcSlotCount> MapNpcs;
BoundedTable<MapNpc, 1, MapNpcSlotCount> StagingMapNpcs;
CellGrid<Byte> DoorOpened;

// 0 means no slot yet, as the slots start at 1.
Long LocalPlayerIndex = 0;
bool GameRunning = false;
bool AwaitingMap = false;
bool HeldUp = false;
bool HeldDown = false;
bool HeldLeft = false;
bool HeldRight = false;
bool HeldShift = false;
bool HeldCtrl = false;
std::string ChatInput;
Byte AnimPhase = 0;
Long AnimToggledAt = 0;
Long FramesPerSecond = 0;
bool MapEditorActive = false;
Long PaletteTileX = 0;
Long PaletteTileY = 0;
Long EditorWarpMap = 0;
Long EditorWarpX = 0;
Long EditorWarpY = 0;
Long EditorItemNum = 0;
Long EditorItemValue = 0;
Long EditorKeyItem = 0;
Long EditorKeyTake = 0;
Long EditorKeyOpenX = 0;
Long EditorKeyOpenY = 0;
bool ItemEditorOpen = false;
bool NpcEditorOpen = false;
bool ShopEditorOpen = false;
bool SpellEditorOpen = false;
Long EditedRecordIndex = 0;
Long WeatherState = 0;
Long DayPhase = 0;
Byte MaxClasses = 0;

void ResetKnownPlayer(int index) {
    KnownPlayer& player = KnownPlayers[index];
    KnownPlayer blank;
    // The spell slots must be copied before the assignment below, which overwrites the whole entry
    // with its defaults.
    blank.Spell = player.Spell;
    player = blank;
}

void ResetDoorOpened() {
    // The outer table runs over x, so each element is one column of cells.
    for (auto& column : DoorOpened) {
        column.Fill(0);
    }
}

// The name alone decides, so a reset entry counts as free.
bool PlayerInUse(int index) {
    return !KnownPlayers[index].Name.IsBlank();
}
