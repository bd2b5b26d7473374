// Messages about maps: the map record, the items lying on a map and its live NPCs, key doors, the
// texts of NPCs acting, and the weather and time of day.
#include "common/wire.h"
#include "server/connections/map_data_codec.h"
#include "server/connections/send_primitives.h"
#include "server/connections/server_messages.h"
#include "server/connections/slot_tests.h"
#include "server/world/world.h"

namespace {

// No count or item slot number is written, so a reader can tell the entries apart only by their
// position. Every entry must therefore be written, in table order; skipping one would shift all
// that follow it.
std::string MapItemListMessage(int map) {
    MessageWriter writer("MAPITEMDATA");
    for (const MapItem& item : MapItems[map]) {
        writer.Number(item.Num).Number(item.Value).Number(item.Dur).Number(item.X).Number(item.Y);
    }
    return writer.Finish();
}

// Four numbers per entry, again told apart by position alone: the first entry fills fields 1 to 4
// after the name, the second fields 5 to 8.
std::string MapNpcListMessage(int map) {
    MessageWriter writer("MAPNPCDATA");
    for (const MapNpc& npc : MapNpcs[map]) {
        writer.Number(npc.Num).Number(npc.X).Number(npc.Y).Number(npc.Dir);
    }
    return writer.Finish();
}

// Each slot in the world gets the message built for it, slots tested in turn as they are reached.
void SendToEachInGame(void (*send)(int slot)) {
    for (int slot = 1; slot <= SlotCount; ++slot) {
        if (IsSlotInGame(slot)) {
            send(slot);
        }
    }
}

// The message holds no map number, so it means something only to clients on the map where that NPC
// slot lives.
std::string NpcSlotMessage(const char* name, int npcSlot) {
    return MessageWriter(name).Number(npcSlot).Finish();
}

}  // namespace

// Sends the record as it stands at the call, including the MapVersion that CheckForMapMessage
// announces.
void SendMapContents(int slot, int map) {
    SendToSlot(slot, MapDataMessage(map, Maps[map]));
}

void SendMapItemList(int slot, int map) {
    SendToSlot(slot, MapItemListMessage(map));
}

// The text is built once and handed to SendToMap, unlike the weather and time broadcasts, which
// build it anew for each slot.
void SendMapItemListToMap(int map) {
    SendToMap(map, MapItemListMessage(map));
}

void SendMapNpcList(int slot, int map) {
    SendToSlot(slot, MapNpcListMessage(map));
}

void SendMapNpcListToMap(int map) {
    SendToMap(map, MapNpcListMessage(map));
}

std::string CheckForMapMessage(int map) {
    return MessageWriter("CHECKFORMAP").Number(map).Number(Maps[map].MapVersion).Finish();
}

std::string MapDoneMessage() {
    return MessageWriter("MAPDONE").Finish();
}

std::string MapKeyMessage(int x, int y, int state) {
    return MessageWriter("MAPKEY").Number(x).Number(y).Number(state).Finish();
}

// Reads the live table entry, so the item must be in MapItems before the call. Neither index is
// checked here. After the slot number the fields keep the order of MapItemListMessage.
std::string SpawnItemMessage(int map, int itemSlot) {
    const MapItem& item = MapItems[map][itemSlot];
    return MessageWriter("SPAWNITEM")
        .Number(itemSlot)
        .Number(item.Num)
        .Number(item.Value)
        .Number(item.Dur)
        .Number(item.X)
        .Number(item.Y)
        .Finish();
}

std::string SpawnNpcMessage(int map, int npcSlot) {
    const MapNpc& npc = MapNpcs[map][npcSlot];
    return MessageWriter("SPAWNNPC")
        .Number(npcSlot)
        .Number(npc.Num)
        .Number(npc.X)
        .Number(npc.Y)
        .Number(npc.Dir)
        .Finish();
}

// Position and direction come from MapNpcs, so the step must already be stored there; only
// movement is the caller's, passed on unchanged.
std::string NpcMoveMessage(int map, int npcSlot, int movement) {
    const MapNpc& npc = MapNpcs[map][npcSlot];
    return MessageWriter("NPCMOVE")
        .Number(npcSlot)
        .Number(npc.X)
        .Number(npc.Y)
        .Number(npc.Dir)
        .Number(movement)
        .Finish();
}

// The new direction has to be in the table before this is built.
std::string NpcDirMessage(int map, int npcSlot) {
    return MessageWriter("NPCDIR").Number(npcSlot).Number(MapNpcs[map][npcSlot].Dir).Finish();
}

std::string NpcAttackMessage(int npcSlot) {
    return NpcSlotMessage("NPCATTACK", npcSlot);
}

// Needs nothing from MapNpcs, so it gives the same text before or after the NPC's entry is
// cleared.
std::string NpcDeadMessage(int npcSlot) {
    return NpcSlotMessage("NPCDEAD", npcSlot);
}

void SendWeatherState(int slot) {
    SendToSlot(slot, MessageWriter("WEATHER").Number(WeatherState).Finish());
}

// Set WeatherState first: each slot's message reads the global at the moment it is sent.
void BroadcastWeatherState() {
    SendToEachInGame(SendWeatherState);
}

void SendDayPhase(int slot) {
    SendToSlot(slot, MessageWriter("TIME").Number(DayPhase).Finish());
}

void BroadcastDayPhase() {
    SendToEachInGame(SendDayPhase);
}
