// Every message the server sends a client: the builders that read the world and send, and the
// message texts that the game rules compose as they act and send to recipients of their choice.
#pragma once

#include <string>
#include <string_view>

#include "common/game_constants.h"

// The server's own version, shown in the welcome line.
inline constexpr int ServerVersionMajor = 0;
inline constexpr int ServerVersionMinor = 0;
inline constexpr int ServerVersionRevision = 1;

// Account stage and entering the world.
void SendCharacterList(int slot);      // "ALLCHARS"
void SendNewCharClassTable(int slot);  // "NEWCHARCLASSES"
void SendClassTable(int slot);         // "CLASSESDATA"
std::string LoginOkMessage(int slot);  // "LOGINOK"
std::string InGameMessage();           // "INGAME"

// The welcome lines, the message of the day when one is set (the value of Msg in [MOTD] of
// data/motd.ini, as read) and the players online.
void SendGreeting(int slot, std::string_view messageOfTheDay);
void SendOnlineRoster(int slot);

// "PLAYERDATA": the other players of the slot's map to the slot, then the slot to its map.
void SendMapArrivalData(int slot);
// The slot's "PLAYERDATA" with map 0 to everyone else on the map it left.
void SendMapDepartureData(int slot, int oldMap);
void SendOwnStateToMap(int slot);
// A blank "PLAYERDATA" of the slot to everyone else in the world.
void BroadcastGameExit(int slot);
std::string GameExitMessage(int slot);

// The slot's own character.
void SendFullInventory(int slot);               // "PLAYERINV"
void SendInventorySlot(int slot, int invSlot);  // "PLAYERINVUPDATE"
void SendWornSlots(int slot);                   // "PLAYERWORNEQ"
void SendCharHP(int slot);                      // "PLAYERHP"
void SendCharMP(int slot);                      // "PLAYERMP"
void SendCharSP(int slot);                      // "PLAYERSP"
void SendCharStats(int slot);                   // "PLAYERSTATS"
void SendCharPosition(int slot);                // "PLAYERXY"
void SendSpellSlots(int slot);                  // "SPELLS"

// Players acting: the slot's current position and direction as its character holds them.
std::string PlayerMoveMessage(int slot, int movement);  // "PLAYERMOVE"
std::string PlayerDirMessage(int slot);                 // "PLAYERDIR"
std::string AttackMessage(int slot);                    // "ATTACK"

// Maps, their ground items and NPCs.
void SendMapContents(int slot, int map);  // "MAPDATA"
void SendMapItemList(int slot, int map);  // "MAPITEMDATA"
void SendMapItemListToMap(int map);
void SendMapNpcList(int slot, int map);  // "MAPNPCDATA"
void SendMapNpcListToMap(int map);
std::string CheckForMapMessage(int map);             // "CHECKFORMAP" with the map's current version
std::string MapDoneMessage();                        // "MAPDONE"
std::string MapKeyMessage(int x, int y, int state);  // "MAPKEY": 1 open, 0 closed
std::string SpawnItemMessage(int map, int itemSlot);             // "SPAWNITEM" of MapItems
std::string SpawnNpcMessage(int map, int npcSlot);               // "SPAWNNPC" of MapNpcs
std::string NpcMoveMessage(int map, int npcSlot, int movement);  // "NPCMOVE"
std::string NpcDirMessage(int map, int npcSlot);                 // "NPCDIR"
std::string NpcAttackMessage(int npcSlot);                       // "NPCATTACK"
std::string NpcDeadMessage(int npcSlot);                         // "NPCDEAD"

// Weather and time of day.
void SendWeatherState(int slot);  // "WEATHER"
void BroadcastWeatherState();
void SendDayPhase(int slot);  // "TIME"
void BroadcastDayPhase();

// Catalogues: every named entry to one slot while it enters the world, single entries, the
// editors' full entries and a shop's trade list.
void SendItemCatalogue(int slot);
void SendItemEntry(int slot, int item);       // "UPDATEITEM" with name, picture and type
void BroadcastItemEntry(int item);            // "UPDATEITEM" with the data fields too
void SendItemForEditing(int slot, int item);  // "EDITITEM"
void SendNpcCatalogue(int slot);
void SendNpcEntry(int slot, int npc);  // "UPDATENPC"
void BroadcastNpcEntry(int npc);
void SendNpcForEditing(int slot, int npc);  // "EDITNPC"
void SendShopCatalogue(int slot);
void SendShopEntry(int slot, int shop);  // "UPDATESHOP"
void BroadcastShopEntry(int shop);
void SendShopForEditing(int slot, int shop);  // "EDITSHOP"
void SendSpellCatalogue(int slot);
void SendSpellEntry(int slot, int spell);  // "UPDATESPELL"
void BroadcastSpellEntry(int spell);
void SendSpellForEditing(int slot, int spell);  // "EDITSPELL"
// Notes on the spell scrolls the shop trades, then "TRADE". A line whose item, scroll spell or
// spell class names no catalogue entry ends the list after the notes of the lines before it,
// without "TRADE".
void SendShopTradeList(int slot, int shop);

// Editor openers, each the answer to its request.
std::string EditMapMessage();      // "EDITMAP"
std::string ItemEditorMessage();   // "ITEMEDITOR"
std::string NpcEditorMessage();    // "NPCEDITOR"
std::string ShopEditorMessage();   // "SHOPEDITOR"
std::string SpellEditorMessage();  // "SPELLEDITOR"
