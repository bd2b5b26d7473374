// Who is behind a character (with its statistics for game masters), and who else is in the world.
#include "server/logic/player_info.h"

#include <string>

#include "common/game_constants.h"
#include "server/connections/send_primitives.h"
#include "server/connections/server_messages.h"
#include "server/logic/chat.h"
#include "server/logic/stats.h"
#include "server/world/slot_accessors.h"

void HandlePlayerInfoRequest(int slot, std::string_view name) {
    const int target = FindPlayerByNamePrefix(name);
    if (target == 0) {
        SendSlotText(slot, PlayerNotOnline, ColorBrightWhite);
        return;
    }
    SendSlotText(slot, "Account: " + GetAccountLogin(target) + ", Name: " + GetCharName(target),
                 ColorLightGreen);
    if (GetCharAccess(slot) < AccessGameMaster) {
        return;
    }
    for (const std::string& line : StatLines(target)) {
        SendSlotText(slot, line, ColorLightGreen);
    }
}

void HandleWhosOnline(int slot) {
    SendOnlineRoster(slot);
}
