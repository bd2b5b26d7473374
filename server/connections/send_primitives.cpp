// Sending finished messages to one slot, everyone in the world, or a map.
#include "server/connections/send_primitives.h"

#include "common/wire.h"
#include "server/connections/player_connections.h"
#include "server/connections/slot_tests.h"
#include "server/connections/slot_transport.h"
#include "server/world/slot_accessors.h"

// A slot that is not connected is skipped silently, so callers need not test first.
void SendToSlot(int slot, std::string_view message) {
    if (!IsSlotConnected(slot)) {
        return;
    }
    InstalledSlotTransport()->Send(slot, message);
}

// Under QtSlotTransport a send only queues bytes, and a slot over its unsent limit is dropped
// later from the event loop, so no drop runs inside this loop.
void SendToAllInGame(std::string_view message) {
    for (int slot = 1; slot <= SlotCount; ++slot) {
        if (IsSlotInGame(slot)) {
            SendToSlot(slot, message);
        }
    }
}

// Slots count from 1, so an except of 0 leaves nobody out.
void SendToAllInGameExcept(int except, std::string_view message) {
    for (int slot = 1; slot <= SlotCount; ++slot) {
        if (slot != except && IsSlotInGame(slot)) {
            SendToSlot(slot, message);
        }
    }
}

// Membership is read from each character at the moment of the call: whoever has already changed
// map is judged by the new one.
void SendToMap(int map, std::string_view message) {
    for (int slot = 1; slot <= SlotCount; ++slot) {
        if (IsSlotInGame(slot) && GetCharMap(slot) == map) {
            SendToSlot(slot, message);
        }
    }
}

void SendToMapExcept(int except, int map, std::string_view message) {
    for (int slot = 1; slot <= SlotCount; ++slot) {
        if (slot != except && IsSlotInGame(slot) && GetCharMap(slot) == map) {
            SendToSlot(slot, message);
        }
    }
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
    // Composed once, as each recipient gets the same bytes.
    const std::string message = ChatLine("ADMINMSG", text, color);
    for (int slot = 1; slot <= SlotCount; ++slot) {
        // Strictly above, so a character with exactly AccessPlayer gets nothing.
        if (IsSlotInGame(slot) && GetCharAccess(slot) > AccessPlayer) {
            SendToSlot(slot, message);
        }
    }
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
