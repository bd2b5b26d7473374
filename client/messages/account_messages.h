// The server's answers in the account stage and the start of the game: alerts, the character
// list, the login, the class lists and the entry into the world.
#pragma once

#include "client/messages/message_fields.h"

void HandleAlertMsg(const MessageFields& fields);
void HandleAllChars(const MessageFields& fields);
void HandleLoginOk(const MessageFields& fields);
void HandleNewCharClasses(const MessageFields& fields);
void HandleClassesData(const MessageFields& fields);
void HandleInGame(const MessageFields& fields);
