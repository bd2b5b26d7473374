// Handlers of the messages about the current map: its NPCs, ground items and key doors, and the
// transfer that brings in the next map.
#pragma once

#include <string>

#include "client/messages/message_fields.h"

void HandleNpcMove(const MessageFields& fields);
void HandleNpcDir(const MessageFields& fields);
void HandleNpcAttack(const MessageFields& fields);
void HandleSpawnNpc(const MessageFields& fields);
void HandleNpcDead(const MessageFields& fields);
void HandleSpawnItem(const MessageFields& fields);
void HandleMapKey(const MessageFields& fields);

// The transfer: "checkformap" answers "needmap" from the cache, "mapdata", "mapitemdata" and
// "mapnpcdata" fill the staging tables, and "mapdone" makes them the map shown.
void HandleCheckForMap(const MessageFields& fields);
void HandleMapData(const MessageFields& fields);
void HandleMapItemData(const MessageFields& fields);
void HandleMapNpcData(const MessageFields& fields);
void HandleMapDone(const MessageFields& fields);

void HandleEditMap(const MessageFields& fields);

// The tune of a map's Music number: "music5.mid" for 5; empty for 0 (no tune).
std::string MapTuneFileName(int music);
