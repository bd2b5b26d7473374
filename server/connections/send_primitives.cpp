// Sending finished messages to one slot, everyone in the world, or a map.
#include "server/connections/send_primitives.h"

#include "common/wire.h"
#include "server/connections/player_connections.h"
#include "server/connections/slot_transport.h"
#include "server/world/slot_accessors.h"
#include "server/world/world.h"

void SendToSlot(int slot, std::string_view message) {
    // The transport sends only to a connected slot.
    if (SlotTransport* transport = InstalledSlotTransport(); transport != nullptr) {
        transport->Send(slot, message);
    }
}

namespace {
// The broadcasts' one loop. The character's flag is read before anything else, and the
// connection is tested once, by the transport's send: a broadcast to a full map makes 69 sends.
template <typename Wanted>
void SendToEachInGame(std::string_view message, Wanted wanted) {
    for (int slot = 1; slot <= SlotCount; ++slot) {
        if (Accounts[slot].InGame && wanted(slot)) {
            SendToSlot(slot, message);
        }
    }
}
}  // namespace

void SendToAllInGame(std::string_view message) {
    SendToEachInGame(message, [](int) { return true; });
}

void SendToAllInGameExcept(int except, std::string_view message) {
    SendToEachInGame(message, [except](int slot) { return slot != except; });
}

void SendToMap(int map, std::string_view message) {
    SendToEachInGame(message, [map](int slot) { return GetCharMap(slot) == map; });
}

void SendToMapExcept(int except, int map, std::string_view message) {
    SendToEachInGame(message,
                     [except, map](int slot) { return slot != except && GetCharMap(slot) == map; });
}

namespace {
std::string ChatLine(const char* name, std::string_view text, int color) {
    return MessageWriter(name).Text(text).Number(color).Finish();
}
}  // namespace

void BroadcastText(std::string_view text, int color) {
    SendToAllInGame(ChatLine("GLOBALMSG", text, color));
}

void SendAdminText(std::string_view text, int color) {
    SendToEachInGame(ChatLine("ADMINMSG", text, color),
                     [](int slot) { return GetCharAccess(slot) > AccessPlayer; });
}

// Needs only a connection, not a character in the world, unlike the other text senders.
void SendSlotText(int slot, std::string_view text, int color) {
    SendToSlot(slot, ChatLine("PLAYERMSG", text, color));
}

void SendMapText(int map, std::string_view text, int color) {
    SendToMap(map, ChatLine("MAPMSG", text, color));
}

void SendAlertAndDrop(int slot, std::string_view text) {
    // Queued before the drop, because the transport's Close still hands over what is queued, while
    // a send to a closed slot is ignored.
    SendToSlot(slot, MessageWriter("ALERTMSG").Text(text).Finish());
    DropSlot(slot);
}
