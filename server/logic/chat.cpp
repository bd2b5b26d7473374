// The chat channels: the text check every chat request makes first, then the map, world,
// administrators' and private channels with their log and console lines.
#include "server/logic/chat.h"

#include <algorithm>
#include <string>

#include "common/chat_characters.h"
#include "common/game_constants.h"
#include "server/connections/console_log.h"
#include "server/connections/player_connections.h"
#include "server/connections/send_primitives.h"
#include "server/world/server_logs.h"
#include "server/world/slot_accessors.h"

namespace {

constexpr char Mumble[] = " begins to mumble to himself, what a wierdo...";

std::string MapPrefix(int map) {
    return "Map #" + std::to_string(map) + ": ";
}

// A line said or acted on the sender's map, logged with the map it was said on.
void SayOnMap(int slot, const std::string& text, int color) {
    // The map is read once, so the log line and the message name the same map.
    const int map = GetCharMap(slot);
    AppendLogLine(MapPrefix(map) + text, PlayerLog);
    SendMapText(map, text, color);
}

}  // namespace

bool IsCleanChatText(std::string_view text) {
    // The cast matters where char is signed: a byte above 127 would otherwise reach the test as a
    // negative number.
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return IsChatCharacter(static_cast<unsigned char>(c)); });
}

// False means that the sender has already been booted, so the caller must stop there and send
// nothing more.
bool PassesChatTextCheck(int slot, std::string_view text, std::string_view reason) {
    if (IsCleanChatText(text)) {
        return true;
    }
    BootWithReason(slot, reason);
    return false;
}

void HandleSayMsg(int slot, std::string_view text) {
    if (!PassesChatTextCheck(slot, text, SayTextModification)) {
        return;
    }
    SayOnMap(slot, GetCharName(slot) + " says, '" + std::string(text) + "'", ColorWhite);
}

void HandleEmoteMsg(int slot, std::string_view text) {
    if (!PassesChatTextCheck(slot, text, EmoteTextModification)) {
        return;
    }
    SayOnMap(slot, GetCharName(slot) + " " + std::string(text), ColorLightCyan);
}

void HandleBroadcastMsg(int slot, std::string_view text) {
    if (!PassesChatTextCheck(slot, text, BroadcastTextModification)) {
        return;
    }
    // One text is built and used three times, so the log, the players and the console show the
    // same line.
    const std::string sent = GetCharName(slot) + ": " + std::string(text);
    AppendLogLine(sent, PlayerLog);
    BroadcastText(sent, ColorLightMagenta);
    AppendConsoleLine(sent);
}

void HandleGlobalMsg(int slot, std::string_view text) {
    // The text is tested before the level, so an unfit text boots senders of every level. A sender
    // below moderator with a fit text is ignored without an answer.
    if (!PassesChatTextCheck(slot, text, GlobalTextModification) ||
        GetCharAccess(slot) < AccessModerator) {
        return;
    }
    const std::string sent = "(global) " + GetCharName(slot) + ": " + std::string(text);
    AppendLogLine(sent, AdminLog);
    BroadcastText(sent, ColorLightBlue);
    AppendConsoleLine(sent);
}

// Has the same gate as HandleGlobalMsg, but goes out through SendAdminText and leaves no console
// line.
void HandleAdminMsg(int slot, std::string_view text) {
    if (!PassesChatTextCheck(slot, text, AdminTextModification) ||
        GetCharAccess(slot) < AccessModerator) {
        return;
    }
    const std::string sent = "(admin " + GetCharName(slot) + ") " + std::string(text);
    AppendLogLine(sent, AdminLog);
    SendAdminText(sent, ColorLightCyan);
}

void HandlePlayerMsg(int slot, NameField name, std::string_view text) {
    // A missing name counts as 0 and so ends in the same answer as a name that nobody matches. The
    // result is not used until the text has passed.
    const int target = name ? FindPlayerByNamePrefix(*name) : 0;
    if (!PassesChatTextCheck(slot, text, PlayerMsgTextModification)) {
        return;
    }
    const std::string sender = GetCharName(slot);
    // Senders who name themselves are told nothing in private: their map sees the mumble line, and
    // the typed text is dropped.
    if (target == slot) {
        SayOnMap(slot, sender + Mumble, ColorGreen);
        return;
    }
    if (target == 0) {
        SendSlotText(slot, PlayerNotOnline, ColorBrightWhite);
        return;
    }
    const std::string targetName = GetCharName(target);
    // The view is copied once into a string, because the joins below need one.
    const std::string said = std::string(text);
    AppendLogLine(sender + " tells " + targetName + ", '" + said + "'", PlayerLog);
    SendSlotText(target, sender + " tells you, '" + said + "'", ColorLightGreen);
    SendSlotText(slot, "You tell " + targetName + ", '" + said + "'", ColorLightGreen);
}
