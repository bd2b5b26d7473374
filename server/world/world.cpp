// Storage of the world tables and shared global values.
#include "server/world/world.h"

// Defines the one instance of each table and global that world.h declares; bounds and types must
// match there.
BoundedTable<AccountRecord, 1, SlotCount> Accounts;
BoundedTable<MapRecord, 1, MapCount> Maps;
BoundedTable<DoorState, 1, MapCount> DoorStates;
BoundedTable<Long, 1, MapCount> MapOccupied;
ClassTable Classes;
// Items and Npcs have an entry 0 as well, unlike the other fixed tables here, which start at 1.
BoundedTable<ItemEntry, 0, ItemCount> Items;
BoundedTable<NpcEntry, 0, NpcCount> Npcs;
BoundedTable<ShopEntry, 1, ShopCount> Shops;
BoundedTable<SpellEntry, 1, SpellCount> Spells;
BoundedTable<BoundedTable<MapItem, 1, MapItemSlotCount>, 1, MapCount> MapItems;
BoundedTable<BoundedTable<MapNpc, 1, MapNpcSlotCount>, 1, MapCount> MapNpcs;

bool FileLoggingOn = false;
Byte MaxClasses = 0;
Long WeatherState = 0;
Long WeatherTicks = 0;
Long DayPhase = 0;
Long DayPhaseTicks = 0;
Long RespawnTicks = 0;
Long LastVitalsRegenAt = 0;
Long LastNpcRegenAt = 0;
