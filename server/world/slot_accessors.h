// Accessors of a player slot's current character, and the lookups the rules need over slots,
// inventories, spell lists and ground items.
#pragma once

#include <cstdint>
#include <string>

#include "server/world/world.h"

// The character the slot currently plays: Chars[CharNum], the blank character 0 before one is
// chosen.
CharacterRecord& CurrentChar(int slot);

std::string GetAccountLogin(int slot);
std::string GetCharName(int slot);
Byte GetCharClass(int slot);
Integer GetCharSprite(int slot);
Byte GetCharLevel(int slot);
Long GetCharExp(int slot);
Byte GetCharAccess(int slot);
Byte GetCharPK(int slot);
Long GetCharHP(int slot);
Long GetCharMP(int slot);
Long GetCharSP(int slot);
Byte GetCharSTR(int slot);
Byte GetCharDEF(int slot);
Byte GetCharSPEED(int slot);
Byte GetCharMAGI(int slot);
Byte GetCharPOINTS(int slot);
Integer GetCharMap(int slot);
Byte GetCharX(int slot);
Byte GetCharY(int slot);
Byte GetCharDir(int slot);
Byte GetCharInvItemNum(int slot, int invSlot);
Long GetCharInvItemVal(int slot, int invSlot);
Integer GetCharInvItemDur(int slot, int invSlot);
Byte GetCharSpell(int slot, int spellSlot);
Byte GetCharArmorSlot(int slot);
Byte GetCharWeaponSlot(int slot);
Byte GetCharHelmetSlot(int slot);
Byte GetCharShieldSlot(int slot);

// Setters store the value when it fits the field's width and return false, leaving the field as
// it was, when it does not. The vitals are clamped to 0..full; SetCharMap ignores maps outside
// 1..1000 (and reports success, as the rule is silent).
bool SetCharSprite(int slot, std::int64_t value);
bool SetCharLevel(int slot, std::int64_t value);
bool SetCharExp(int slot, std::int64_t value);
bool SetCharAccess(int slot, std::int64_t value);
bool SetCharPK(int slot, std::int64_t value);
bool SetCharHP(int slot, std::int64_t value);
bool SetCharMP(int slot, std::int64_t value);
bool SetCharSP(int slot, std::int64_t value);
bool SetCharSTR(int slot, std::int64_t value);
bool SetCharDEF(int slot, std::int64_t value);
bool SetCharSPEED(int slot, std::int64_t value);
bool SetCharMAGI(int slot, std::int64_t value);
bool SetCharPOINTS(int slot, std::int64_t value);
bool SetCharMap(int slot, std::int64_t value);
bool SetCharX(int slot, std::int64_t value);
bool SetCharY(int slot, std::int64_t value);
bool SetCharDir(int slot, std::int64_t value);
bool SetCharInvItemNum(int slot, int invSlot, std::int64_t value);
bool SetCharInvItemVal(int slot, int invSlot, std::int64_t value);
bool SetCharInvItemDur(int slot, int invSlot, std::int64_t value);
bool SetCharSpell(int slot, int spellSlot, std::int64_t value);
bool SetCharArmorSlot(int slot, std::int64_t value);
bool SetCharWeaponSlot(int slot, std::int64_t value);
bool SetCharHelmetSlot(int slot, std::int64_t value);
bool SetCharShieldSlot(int slot, std::int64_t value);

std::string GetSlotIP(int slot);
std::string ClassNameOf(int classNum);

int FirstFreeConnectionSlot();
int CountPlayersInGame();
int FindPlayerByNamePrefix(std::string_view text);
int PickInventorySlotFor(int slot, int itemNum);
Long CountCarriedItem(int slot, int itemNum);
int FirstFreeSpellSlot(int slot);
bool KnowsSpell(int slot, int spellNum);
int FirstFreeMapItemSlot(int map);
