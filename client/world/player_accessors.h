// Readers and writers of a known player's fields, and whether the local player is known.
//
// The readers and writers take the KnownPlayers index (1..70) first.
//
// A writer stores the value when it fits the field's width and returns true; a value that does
// not fit leaves the field as it was and returns false. The vital writers then cut the stored
// value to the entry's maximum (no lower limit). An index outside a table throws
// std::out_of_range, as every bounded table does.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "client/world/client_tables.h"

// Whether the server has named the local player's slot yet (LocalPlayerIndex is 1 to 70).
bool LocalPlayerKnown();

std::string ReadPlayerName(int index);  // without leading and trailing blanks
Integer ReadPlayerSprite(int index);
Byte ReadPlayerAccess(int index);
Byte ReadPlayerPK(int index);
Long ReadPlayerHP(int index);
Long ReadPlayerMP(int index);
Long ReadPlayerSP(int index);
Long ReadPlayerMaxHP(int index);
Long ReadPlayerMaxMP(int index);
Long ReadPlayerMaxSP(int index);
Integer ReadPlayerMap(int index);
Byte ReadPlayerX(int index);
Byte ReadPlayerY(int index);
Byte ReadPlayerDir(int index);
Byte ReadPlayerInvItemNum(int index, int invSlot);
Long ReadPlayerInvItemVal(int index, int invSlot);
Byte ReadPlayerArmorSlot(int index);
Byte ReadPlayerWeaponSlot(int index);
Byte ReadPlayerHelmetSlot(int index);
Byte ReadPlayerShieldSlot(int index);

void WritePlayerName(int index, std::string_view name);  // kept to its first 20 characters
bool WritePlayerSprite(int index, std::int64_t value);
bool WritePlayerAccess(int index, std::int64_t value);
bool WritePlayerPK(int index, std::int64_t value);
bool WritePlayerHP(int index, std::int64_t value);
bool WritePlayerMP(int index, std::int64_t value);
bool WritePlayerSP(int index, std::int64_t value);
bool WritePlayerSTR(int index, std::int64_t value);
bool WritePlayerDEF(int index, std::int64_t value);
bool WritePlayerSPEED(int index, std::int64_t value);
bool WritePlayerMAGI(int index, std::int64_t value);
bool WritePlayerMap(int index, std::int64_t value);
bool WritePlayerX(int index, std::int64_t value);
bool WritePlayerY(int index, std::int64_t value);
bool WritePlayerDir(int index, std::int64_t value);
bool WritePlayerInvItemNum(int index, int invSlot, std::int64_t value);
bool WritePlayerInvItemVal(int index, int invSlot, std::int64_t value);
bool WritePlayerInvItemDur(int index, int invSlot, std::int64_t value);
bool WritePlayerArmorSlot(int index, std::int64_t value);
bool WritePlayerWeaponSlot(int index, std::int64_t value);
bool WritePlayerHelmetSlot(int index, std::int64_t value);
bool WritePlayerShieldSlot(int index, std::int64_t value);
