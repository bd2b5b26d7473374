// NPC, ground item, key door and map transfer messages.
#include "client/messages/map_messages.h"

#include <array>
#include <type_traits>

#include "client/audio/music.h"
#include "client/editors/map_editor.h"
#include "client/link/request_builders.h"
#include "client/link/server_link.h"
#include "client/world/client_tables.h"
#include "client/world/map_cache.h"
#include "client/world/map_fields.h"
#include "client/world/player_accessors.h"
#include "client/world/sprite_slide.h"
#include "common/atomic_file.h"
#include "common/game_constants.h"
#include "common/ticks.h"

namespace {

// Applies the server's map messages to the client's tables. Reports about the map in play write
// MapNpcs, MapItems and DoorOpened directly. A map transfer instead fills StagingMap,
// StagingMapItems and StagingMapNpcs over several messages, and HandleMapDone then copies all
// three into the live tables, so it has to come last. The reading helpers only gather values and
// failures; a handler must see Ok() before it uses a slot or stores a value.
int ReadNpcSlot(FieldReader& reader) {
    return reader.Index<Long>(1, 1, MapNpcSlotCount);
}

// Takes five fields in a row starting at k. After a failure the item holds zeros in places, so
// callers check Ok() before keeping it.
MapItem ReadMapItem(FieldReader& reader, std::size_t k) {
    MapItem item;
    item.Num = reader.Number<Byte>(k);
    item.Value = reader.Number<Long>(k + 1);
    item.Dur = reader.Number<Integer>(k + 2);
    item.X = reader.Number<Byte>(k + 3);
    item.Y = reader.Number<Byte>(k + 4);
    return item;
}

// Num, X, Y and Dir from fields k to k + 3 into the NPC; its other fields stay.
void ReadNpcPlace(FieldReader& reader, std::size_t k, MapNpc& npc) {
    npc.Num = reader.Number<Byte>(k);
    npc.X = reader.Number<Byte>(k + 1);
    npc.Y = reader.Number<Byte>(k + 2);
    npc.Dir = reader.Number<Byte>(k + 3);
}

// The offsets and the movement are reset together: a slide left half done would draw the NPC away
// from its tile.
void StandStill(MapNpc& npc) {
    npc.OffsetX = 0;
    npc.OffsetY = 0;
    npc.Movement = MovementStanding;
}

}  // namespace

void HandleNpcMove(const MessageFields& fields) {
    FieldReader reader(fields);
    const int slot = ReadNpcSlot(reader);
    const Byte x = reader.Number<Byte>(2);
    const Byte y = reader.Number<Byte>(3);
    const Byte dir = reader.Number<Byte>(4);
    const Byte movement = reader.Number<Byte>(5);
    if (!reader.Ok()) {
        return;
    }
    TakeReportedStep(MapNpcs[slot], x, y, dir, movement);
}

void HandleNpcDir(const MessageFields& fields) {
    FieldReader reader(fields);
    const int slot = ReadNpcSlot(reader);
    const Byte dir = reader.Number<Byte>(2);
    if (!reader.Ok()) {
        return;
    }
    MapNpc& npc = MapNpcs[slot];
    npc.Dir = dir;
    // A turn also ends a step still being drawn, so the NPC stands on its tile facing the new way.
    StandStill(npc);
}

void HandleNpcAttack(const MessageFields& fields) {
    FieldReader reader(fields);
    const int slot = ReadNpcSlot(reader);
    if (!reader.Ok()) {
        return;
    }
    MapNpcs[slot].Striking = 1;
    // The strike is timed from the client's own clock at arrival; the message carries no time.
    MapNpcs[slot].LastStrikeAt = TickCount();
}

void HandleSpawnNpc(const MessageFields& fields) {
    FieldReader reader(fields);
    const int slot = ReadNpcSlot(reader);
    if (!reader.Ok()) {
        return;
    }
    // The copy keeps the fields the message does not bring, and the slot is checked before it is
    // used to fetch the entry.
    MapNpc placed = MapNpcs[slot];
    ReadNpcPlace(reader, 2, placed);
    if (!reader.Ok()) {
        return;
    }
    StandStill(placed);
    MapNpcs[slot] = placed;
}

void HandleNpcDead(const MessageFields& fields) {
    FieldReader reader(fields);
    const int slot = ReadNpcSlot(reader);
    if (!reader.Ok()) {
        return;
    }
    MapNpc& npc = MapNpcs[slot];
    // Num 0 empties the slot. Fields not named here, such as the strike time, keep their values.
    npc.Num = 0;
    npc.X = 0;
    npc.Y = 0;
    npc.Dir = DirUp;
    StandStill(npc);
}

void HandleSpawnItem(const MessageFields& fields) {
    FieldReader reader(fields);
    const int slot = reader.Index<Long>(1, 1, MapItemSlotCount);
    const MapItem item = ReadMapItem(reader, 2);
    if (reader.Ok()) {
        MapItems[slot] = item;
    }
}

void HandleMapKey(const MessageFields& fields) {
    FieldReader reader(fields);
    // Tiles count from 0, so the last column is MapWidth - 1, while NPC and item slots count from
    // 1.
    const int x = reader.Index<Long>(1, 0, MapWidth - 1);
    const int y = reader.Index<Long>(2, 0, MapHeight - 1);
    const Byte opened = reader.Number<Byte>(3);
    if (reader.Ok()) {
        DoorOpened[x][y] = opened;
    }
}

void HandleCheckForMap(const MessageFields& fields) {
    FieldReader reader(fields);
    const Long mapNum = reader.Index<Long>(1, 1, MapCount);
    const Long version = reader.Number<Long>(2);
    if (!reader.Ok()) {
        return;
    }
    // The others reappear as their "playerdata" for the new map arrive.
    for (int index = 1; index <= SlotCount; ++index) {
        // The local player is left out and keeps its map number.
        if (index != LocalPlayerIndex) {
            WritePlayerMap(index, 0);
        }
    }
    // Door states belong to the map being left and must not carry over to the same tiles of the
    // next one.
    ResetDoorOpened();
    bool mapNeeded = true;
    // The map is asked for unless a cached file exists, has the server's version and also loads.
    // The tests run in that order, so the version is read only from a file that is there, and a
    // failed load still ends in a request.
    if (RegularFileExists(CachedMapPath(mapNum)) && ReadCachedMapVersion(mapNum) == version) {
        mapNeeded = !LoadCachedMap(mapNum);
    }
    // The answer goes out in both cases; it tells the server whether to send the map.
    SendToServer(NeedMapText(mapNeeded));
}

void HandleMapData(const MessageFields& fields) {
    FieldReader reader(fields);
    const Long mapNum = reader.Index<Long>(1, 1, MapCount);
    MapRecord map;
    map.Name = reader.Text(2);
    std::size_t k = 3;
    // Fields 1 and 2 are the map number and name, so the numbers start at field 3. Each is read in
    // the width of the member it goes to, and the order in which the members are visited must
    // match the order on the wire.
    VisitMapNumberFields(map, [&](auto& field) {
        field = reader.Number<std::remove_reference_t<decltype(field)>>(k++);
    });
    if (!reader.Ok()) {
        return;
    }
    // The staging map is set before the save, which is given only the map number.
    StagingMap = map;
    // The map is in StagingMap either way; a cache that cannot be written only costs a transfer
    // on the next visit.
    SaveCachedMap(mapNum);
    if (MapEditorActive) {
        MapEditorActive = false;
        CloseMapEditorPanel();
    }
}

void HandleMapItemData(const MessageFields& fields) {
    FieldReader reader(fields);
    std::array<MapItem, MapItemSlotCount> items;
    for (std::size_t i = 0; i < items.size(); ++i) {
        // Five fields an item: i = 0 starts at field 1, i = 1 at field 6.
        items[i] = ReadMapItem(reader, 1 + 5 * i);
    }
    if (!reader.Ok()) {
        return;
    }
    for (int slot = 1; slot <= MapItemSlotCount; ++slot) {
        // The local array counts from 0 and the table from 1, hence the shift by one.
        StagingMapItems[slot] = items[static_cast<std::size_t>(slot - 1)];
    }
}

void HandleMapNpcData(const MessageFields& fields) {
    FieldReader reader(fields);
    // Starting from a copy keeps the NPC fields that ReadNpcPlace does not set, and a message that
    // breaks off half way leaves the staging table whole.
    auto npcs = StagingMapNpcs;
    for (int slot = 1; slot <= MapNpcSlotCount; ++slot) {
        // Four fields an NPC: slot 1 starts at field 1, slot 2 at field 5.
        ReadNpcPlace(reader, 1 + 4 * static_cast<std::size_t>(slot - 1), npcs[slot]);
    }
    if (reader.Ok()) {
        StagingMapNpcs = npcs;
    }
}

void HandleMapDone(const MessageFields&) {
    CurrentMap = StagingMap;
    MapItems = StagingMapItems;
    MapNpcs = StagingMapNpcs;
    // The wait ends only once map, items and NPCs have all been replaced.
    AwaitingMap = false;
    // Every map change starts its tune afresh, even the same tune as before.
    StopAllMusic();
    // Music 0 means no tune, so the map stays silent after the stop above.
    if (CurrentMap.Music != 0) {
        StartMusicTrack(MapTuneFileName(CurrentMap.Music));
    }
}

void HandleEditMap(const MessageFields&) {
    OpenMapEditor();
}

std::string MapTuneFileName(int music) {
    return music == 0 ? std::string() : "music" + std::to_string(music) + ".mid";
}
