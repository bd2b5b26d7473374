// The server's world in memory: every record type, table and shared global value.
#pragma once

#include <string>
#include <vector>

#include "common/bounded_table.h"
#include "common/fixed_text.h"
#include "common/game_constants.h"
#include "common/game_records.h"
#include "common/wire.h"

using SayText = FixedText<SayLength>;

enum TargetKind : int { TargetKindPlayer = 0, TargetKindNpc = 1 };

struct CharacterRecord {
    NameText Name;  // blank = no character in this place
    Byte Sex = 0;
    Byte Class = 0;
    Integer Sprite = 0;
    Byte Level = 0;
    Long Exp = 0;
    Byte Access = 0;
    Byte PK = 0;
    Byte Guild = 0;
    Long HP = 0;
    Long MP = 0;
    Long SP = 0;
    Byte STR = 0;
    Byte DEF = 0;
    Byte SPEED = 0;
    Byte MAGI = 0;
    Byte POINTS = 0;
    Byte ArmorSlot = 0;
    Byte WeaponSlot = 0;
    Byte HelmetSlot = 0;
    Byte ShieldSlot = 0;
    BoundedTable<InventorySlot, 1, InventorySize> Inv;
    BoundedTable<Byte, 1, SpellSlotCount> Spell;
    Integer Map = 0;
    Byte X = 0;
    Byte Y = 0;
    Byte Dir = 0;
    friend bool operator==(const CharacterRecord&, const CharacterRecord&) = default;
};

struct AccountRecord {
    NameText Login;        // blank while no account is logged in on the slot
    std::string Password;  // stored form: a salted one-way hash, or an older file's plain text
    BoundedTable<CharacterRecord, 0, CharsPerAccount> Chars;  // 0 is the blank "no character"

    // Connection fields, never saved.
    ReceiveBuffer RecvBuffer;
    Byte CharNum = 0;
    bool InGame = false;
    Long LastStrikeAt = 0;
    Long FloodWindowStart = 0;
    Long FloodBytes = 0;
    Long FloodPackets = 0;
    Long PartnerSlot = 0;
    Byte Partnered = 0;
    Byte TargetKind = TargetKindPlayer;
    Byte TargetSlot = 0;
    Byte JustCast = 0;
    Byte InviteSent = 0;
    Byte AwaitingMap = 0;
};

using MapTiles = BoundedTable<BoundedTable<MapTile, 0, MapHeight - 1>, 0, MapWidth - 1>;

struct MapRecord {
    NameText Name;
    Long MapVersion = 0;
    Byte Moral = MapMoralNone;  // non-zero = safe zone
    Integer Up = 0;
    Integer Down = 0;
    Integer Left = 0;
    Integer Right = 0;
    Byte Music = 0;
    Integer BootMap = 0;
    Byte BootX = 0;
    Byte BootY = 0;
    Byte Shop = 0;
    Byte SpareByte = 0;
    MapTiles Tile;  // indexed [x][y]
    BoundedTable<Byte, 1, MapNpcSlotCount> Npc;
    friend bool operator==(const MapRecord&, const MapRecord&) = default;
};

struct DoorState {
    BoundedTable<BoundedTable<Byte, 0, MapHeight - 1>, 0, MapWidth - 1> DoorOpened;  // [x][y]
    Long DoorOpenedAt = 0;
};

struct MapNpc {
    Integer Num = 0;  // 0 = no NPC alive in this slot
    Integer TargetSlot = 0;
    Long HP = 0;
    Long MP = 0;
    Long SP = 0;
    Byte X = 0;
    Byte Y = 0;
    Integer Dir = 0;
    Long DiedAt = 0;
    Long LastStrikeAt = 0;
};

struct ClassEntry {
    NameText Name;
    Integer Sprite = 0;
    Byte STR = 0;
    Byte DEF = 0;
    Byte SPEED = 0;
    Byte MAGI = 0;
    friend bool operator==(const ClassEntry&, const ClassEntry&) = default;
};

using NpcEntry = NpcRecord<SayLength>;
using ShopEntry = ShopRecord<SayLength>;

// The class table is the one table sized from its file: entries 0..MaxClasses.
using ClassTable = SizedTable<ClassEntry>;

extern BoundedTable<AccountRecord, 1, SlotCount> Accounts;
extern BoundedTable<MapRecord, 1, MapCount> Maps;
extern BoundedTable<DoorState, 1, MapCount> DoorStates;
extern BoundedTable<Long, 1, MapCount> MapOccupied;
extern ClassTable Classes;
extern BoundedTable<ItemEntry, 0, ItemCount> Items;
extern BoundedTable<NpcEntry, 0, NpcCount> Npcs;
extern BoundedTable<ShopEntry, 1, ShopCount> Shops;
extern BoundedTable<SpellEntry, 1, SpellCount> Spells;
extern BoundedTable<BoundedTable<MapItem, 1, MapItemSlotCount>, 1, MapCount>
    MapItems;                                                                        // [map][slot]
extern BoundedTable<BoundedTable<MapNpc, 1, MapNpcSlotCount>, 1, MapCount> MapNpcs;  // [map][slot]

extern bool FileLoggingOn;  // the console's "Server Log" item is checked
extern Byte MaxClasses;
extern Long WeatherState;
extern Long WeatherTicks;
extern Long DayPhase;
extern Long DayPhaseTicks;
extern Long RespawnTicks;
extern Long LastVitalsRegenAt;
extern Long LastNpcRegenAt;
