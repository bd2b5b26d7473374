// Handlers of the chat lines and of the weather and time of day.
#pragma once

#include "client/messages/message_fields.h"

// "saymsg", "playermsg", "broadcastmsg", "mapmsg", "globalmsg" and "adminmsg": a chat log line.
void HandleChatMessage(const MessageFields& fields);
void HandleWeather(const MessageFields& fields);
void HandleTime(const MessageFields& fields);
