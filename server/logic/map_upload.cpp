// An administrator's upload of the map the character stands on: the record is replaced, its
// version raised, its NPCs placed afresh, the file written and every player on it sent through the
// map transfer again so that each client fetches the new version.
#include "server/logic/map_upload.h"

#include <cstdint>

#include "server/connections/map_data_codec.h"
#include "server/connections/server_messages.h"
#include "server/connections/slot_tests.h"
#include "server/logic/map_transfer.h"
#include "server/logic/npc_placement.h"
#include "server/world/map_files.h"
#include "server/world/slot_accessors.h"
#include "server/world/table_resets.h"
#include "server/world/world.h"

void HandleMapData(int slot, const std::vector<std::string>& pieces) {
    // The upload always replaces the sender's own map, whatever map number it names.
    const int map = GetCharMap(slot);
    if (map < 1 || map > MapCount) {
        return;
    }
    MapRecord& record = Maps[map];
    ReadMapDataFields(pieces, record);
    // Wraps rather than overflows after 2^31 - 1 uploads; a client only compares versions.
    record.MapVersion =
        static_cast<Long>(static_cast<std::uint32_t>(record.MapVersion) + std::uint32_t{1});
    for (int npcSlot = 1; npcSlot <= MapNpcSlotCount; ++npcSlot) {
        ResetMapNpc(npcSlot, map);
    }
    SendMapNpcListToMap(map);
    PlaceMapNpcs(map);
    WriteMapFile(map);
    for (int other = 1; other <= SlotCount; ++other) {
        if (IsSlotInGame(other) && GetCharMap(other) == map) {
            MovePlayerToMap(other, map, GetCharX(other), GetCharY(other));
        }
    }
}
