// Chat: the text check is in place; the channels are not handled yet.
#include "server/logic/chat.h"

#include <algorithm>

#include "server/connections/player_connections.h"

bool IsCleanChatText(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) {
        const auto code = static_cast<unsigned char>(c);
        return code >= 32 && code <= 126;
    });
}

bool PassesChatTextCheck(int slot, std::string_view text, std::string_view reason) {
    if (IsCleanChatText(text)) {
        return true;
    }
    BootWithReason(slot, reason);
    return false;
}

void HandleSayMsg(int, std::string_view) {}
void HandleEmoteMsg(int, std::string_view) {}
void HandleBroadcastMsg(int, std::string_view) {}
void HandleGlobalMsg(int, std::string_view) {}
void HandleAdminMsg(int, std::string_view) {}
void HandlePlayerMsg(int, NameField, std::string_view) {}
