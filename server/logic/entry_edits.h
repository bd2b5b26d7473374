// The fields of a catalogue save as the request carries them. Each field is stored into the entry
// on its own: an empty optional (a field missing or not fitting its width) leaves that field of
// the entry as it was.
#pragma once

#include <array>
#include <optional>
#include <string>

#include "common/game_constants.h"
#include "server/logic/request_fields.h"

struct ItemEdit {
    std::optional<std::string> Name;
    std::optional<Integer> Pic;
    std::optional<Byte> Type;
    std::optional<Integer> Data1;
    std::optional<Integer> Data2;
    std::optional<Integer> Data3;
};

struct NpcEdit {
    std::optional<std::string> Name;
    std::optional<std::string> AttackSay;
    std::optional<Integer> Sprite;
    std::optional<Long> SpawnSecs;
    std::optional<Byte> Behavior;
    std::optional<Byte> Range;
    std::optional<Integer> DropChance;
    std::optional<Byte> DropItem;
    std::optional<Integer> DropItemValue;
    std::optional<Byte> STR;
    std::optional<Byte> DEF;
    std::optional<Byte> SPEED;
    std::optional<Byte> MAGI;
};

struct ShopTradeEdit {
    std::optional<Long> GiveItem;
    std::optional<Long> GiveValue;
    std::optional<Long> GetItem;
    std::optional<Long> GetValue;
};

struct ShopEdit {
    std::optional<std::string> Name;
    std::optional<std::string> JoinSay;
    std::optional<std::string> LeaveSay;
    std::optional<Byte> FixesItems;
    std::array<ShopTradeEdit, TradeLineCount> TradeItem;  // trade lines 1..8 at 0..7
};

struct SpellEdit {
    std::optional<std::string> Name;
    std::optional<Byte> ClassReq;
    std::optional<Byte> LevelReq;
    std::optional<Byte> Type;
    std::optional<Integer> Data1;
    std::optional<Integer> Data2;
    std::optional<Integer> Data3;
};

// "SAVEITEM", "SAVENPC", "SAVESHOP", "SAVESPELL": field 1 is the entry number, the entry's
// fields follow from field 2 in the order the editors send them.
ItemEdit ReadItemEdit(const RequestFields& fields);
NpcEdit ReadNpcEdit(const RequestFields& fields);
ShopEdit ReadShopEdit(const RequestFields& fields);
SpellEdit ReadSpellEdit(const RequestFields& fields);
