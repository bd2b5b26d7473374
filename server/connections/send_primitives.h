// The five ways the server sends a finished message, and the text senders built on them.
#pragma once

#include <string>
#include <string_view>

void SendToSlot(int slot, std::string_view message);
void SendToAllInGame(std::string_view message);
void SendToAllInGameExcept(int slot, std::string_view message);
void SendToMap(int map, std::string_view message);
void SendToMapExcept(int slot, int map, std::string_view message);

// Chat-log lines ("GLOBALMSG", "ADMINMSG", "PLAYERMSG", "MAPMSG"): free text, untrimmed.
void BroadcastText(std::string_view text, int color);
void SendAdminText(std::string_view text, int color);
void SendSlotText(int slot, std::string_view text, int color);
void SendMapText(int map, std::string_view text, int color);
// "ALERTMSG" to the slot, then the slot is dropped whether or not the alert could go out.
void SendAlertAndDrop(int slot, std::string_view text);
