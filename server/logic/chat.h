// The chat channels: say, emote, broadcast, global, admin and one player to another.
#pragma once

#include <string_view>

#include "server/logic/request_fields.h"

// The answer to a request that names a player nobody in the world matches.
inline constexpr char PlayerNotOnline[] = "Player is not online.";

inline constexpr char SayTextModification[] = "Say Text Modification";
inline constexpr char EmoteTextModification[] = "Emote Text Modification";
inline constexpr char BroadcastTextModification[] = "Broadcast Text Modification";
inline constexpr char GlobalTextModification[] = "Global Text Modification";
inline constexpr char AdminTextModification[] = "Admin Text Modification";
inline constexpr char PlayerMsgTextModification[] = "Player Msg Text Modification";

// Every character of a chat text has a code from 32 to 126; an empty text passes.
bool IsCleanChatText(std::string_view text);

// The check every chat request makes first: a text with a character outside 32..126 boots the
// sender with the request's reason. Returns whether the text passed.
bool PassesChatTextCheck(int slot, std::string_view text, std::string_view reason);

void HandleSayMsg(int slot, std::string_view text);
void HandleEmoteMsg(int slot, std::string_view text);
void HandleBroadcastMsg(int slot, std::string_view text);
void HandleGlobalMsg(int slot, std::string_view text);
void HandleAdminMsg(int slot, std::string_view text);
void HandlePlayerMsg(int slot, NameField name, std::string_view text);
