// Handlers of the messages about players: the local player's inventory, worn items, vitals,
// stats and spell slots, and every player's place, moves, turns and strikes.
#pragma once

#include "client/messages/message_fields.h"

void HandlePlayerInv(const MessageFields& fields);
void HandlePlayerInvUpdate(const MessageFields& fields);
void HandlePlayerWornEq(const MessageFields& fields);
void HandlePlayerHP(const MessageFields& fields);
void HandlePlayerMP(const MessageFields& fields);
void HandlePlayerSP(const MessageFields& fields);
void HandlePlayerStats(const MessageFields& fields);
void HandlePlayerData(const MessageFields& fields);
void HandlePlayerMove(const MessageFields& fields);
void HandlePlayerDir(const MessageFields& fields);
void HandlePlayerXY(const MessageFields& fields);
void HandleAttack(const MessageFields& fields);
void HandleSpells(const MessageFields& fields);

// The vital shown in percent: HP * 100 / MaxHP rounded down, for MaxHP above 0.
long long VitalPercent(long long value, long long maximum);
