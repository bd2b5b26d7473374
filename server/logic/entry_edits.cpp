// Reading the entry fields of the catalogue saves.
#include "server/logic/entry_edits.h"

namespace {
// Returns an owned copy, so the edit does not depend on the request's buffer. A missing field
// becomes nullopt and not an empty string, which would be stored as a blank name.
std::optional<std::string> TextField(const RequestFields& fields, std::size_t index) {
    if (auto text = fields.Text(index)) {
        return std::string(*text);
    }
    return std::nullopt;
}
}  // namespace

// Field 1, the entry number, is read by the dispatcher, so reading starts at 2. Each template
// argument matches the width of its member, and a value that does not fit leaves that member
// empty.
ItemEdit ReadItemEdit(const RequestFields& fields) {
    ItemEdit edit;
    edit.Name = TextField(fields, 2);
    edit.Pic = fields.Number<Integer>(3);
    edit.Type = fields.Number<Byte>(4);
    edit.Data1 = fields.Number<Integer>(5);
    edit.Data2 = fields.Number<Integer>(6);
    edit.Data3 = fields.Number<Integer>(7);
    return edit;
}

// The indexes follow the order of the request and must stay in step with it: one shifted index
// would put values into the wrong members without any error.
NpcEdit ReadNpcEdit(const RequestFields& fields) {
    NpcEdit edit;
    edit.Name = TextField(fields, 2);
    edit.AttackSay = TextField(fields, 3);
    edit.Sprite = fields.Number<Integer>(4);
    edit.SpawnSecs = fields.Number<Long>(5);
    edit.Behavior = fields.Number<Byte>(6);
    edit.Range = fields.Number<Byte>(7);
    edit.DropChance = fields.Number<Integer>(8);
    edit.DropItem = fields.Number<Byte>(9);
    edit.DropItemValue = fields.Number<Integer>(10);
    edit.STR = fields.Number<Byte>(11);
    edit.DEF = fields.Number<Byte>(12);
    edit.SPEED = fields.Number<Byte>(13);
    edit.MAGI = fields.Number<Byte>(14);
    return edit;
}

ShopEdit ReadShopEdit(const RequestFields& fields) {
    ShopEdit edit;
    edit.Name = TextField(fields, 2);
    edit.JoinSay = TextField(fields, 3);
    edit.LeaveSay = TextField(fields, 4);
    edit.FixesItems = fields.Number<Byte>(5);
    // Trade line i (1..8) takes fields 6 + 4(i - 1) to 9 + 4(i - 1).
    std::size_t field = 6;
    for (ShopTradeEdit& line : edit.TradeItem) {
        line.GiveItem = fields.Number<Long>(field++);
        line.GiveValue = fields.Number<Long>(field++);
        line.GetItem = fields.Number<Long>(field++);
        line.GetValue = fields.Number<Long>(field++);
    }
    return edit;
}

// Two requirement fields precede Type here, so the data fields start at 6, not at 5 as for items.
SpellEdit ReadSpellEdit(const RequestFields& fields) {
    SpellEdit edit;
    edit.Name = TextField(fields, 2);
    edit.ClassReq = fields.Number<Byte>(3);
    edit.LevelReq = fields.Number<Byte>(4);
    edit.Type = fields.Number<Byte>(5);
    edit.Data1 = fields.Number<Integer>(6);
    edit.Data2 = fields.Number<Integer>(7);
    edit.Data3 = fields.Number<Integer>(8);
    return edit;
}
