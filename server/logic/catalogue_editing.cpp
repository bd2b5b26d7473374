// The editors' requests: the editor openers, the fetch of one entry for editing and the save of an
// edited entry, which every player in the world hears of and which goes into its catalogue file.
#include "server/logic/catalogue_editing.h"

#include <optional>
#include <string>

#include "server/connections/player_connections.h"
#include "server/connections/send_primitives.h"
#include "server/connections/server_messages.h"
#include "server/world/catalogue_files.h"
#include "server/world/server_logs.h"
#include "server/world/slot_accessors.h"
#include "server/world/world.h"

namespace {

// What differs between the four catalogues; the requests run alike for all of them.
struct Catalogue {
    const char* InvalidIndex;  // the boot reason for a number outside 1..255
    const char* EditingLine;   // log text after the name, before the number
    const char* SavedLine;
    // The three functions take just the number and find the entry in the world's tables
    // themselves, so a change must be stored there before Broadcast or WriteEntry runs.
    void (*SendForEditing)(int slot, int num);
    void (*Broadcast)(int num);
    bool (*WriteEntry)(int num);
};

// The values are matched to the fields by position. Two texts or two functions of the same type
// that change places would still compile.
constexpr Catalogue ItemCatalogue{"Invalid Item Index", " editing item #",  " saved item #",
                                  SendItemForEditing,   BroadcastItemEntry, WriteItemEntry};
constexpr Catalogue NpcCatalogue{"Invalid NPC Index", " editing npc #",  " saved npc #",
                                 SendNpcForEditing,   BroadcastNpcEntry, WriteNpcEntry};
constexpr Catalogue ShopCatalogue{"Invalid Shop Index", " editing shop #",  " saving shop #",
                                  SendShopForEditing,   BroadcastShopEntry, WriteShopEntry};
constexpr Catalogue SpellCatalogue{"Invalid Spell Index", " editing spell #",  " saving spell #",
                                   SendSpellForEditing,   BroadcastSpellEntry, WriteSpellEntry};

// Entry 0 of items and NPCs stands for none and is never edited.
constexpr Long FirstEditable = 1;
constexpr Long LastEditable = 255;

// The number is tested as the Long that arrived, before a caller narrows it to int. 1 and 255
// pass; 0, 256 and negative numbers boot the sender, and on false the caller must return without
// touching a table.
bool AcceptsIndex(int slot, Long num, const Catalogue& catalogue) {
    if (num < FirstEditable || num > LastEditable) {
        BootWithReason(slot, catalogue.InvalidIndex);
        return false;
    }
    return true;
}

// The text in the middle brings its own leading blank and number sign, so the pieces join to a
// line such as "Name editing item #5."
void LogEdit(int slot, const char* what, Long num) {
    AppendLogLine(GetCharName(slot) + what + std::to_string(num) + ".", AdminLog);
}

// A fetch reserves nothing and leaves no mark on the slot; a later save stands on its own and is
// tested again.
void Fetch(int slot, Long num, const Catalogue& catalogue) {
    if (!AcceptsIndex(slot, num, catalogue)) {
        return;
    }
    LogEdit(slot, catalogue.EditingLine, num);
    catalogue.SendForEditing(slot, static_cast<int>(num));
}

// The entry is already stored; everyone hears of it before the file is written.
void Publish(int slot, Long num, const Catalogue& catalogue) {
    // The cast loses nothing, because the save handlers come here after AcceptsIndex has limited
    // the number to 255.
    const int entry = static_cast<int>(num);
    catalogue.Broadcast(entry);
    catalogue.WriteEntry(entry);
    // The line is logged after the broadcast and the write have run.
    LogEdit(slot, catalogue.SavedLine, num);
}

// A field the request did not carry in a form that fits leaves the entry's field as it was.
template <typename Field, typename Value>
void Store(Field& field, const std::optional<Value>& value) {
    // This asks whether a value is present, not what it is: a carried 0 or empty text does
    // overwrite the field, while a missing one does not.
    if (value) {
        field = *value;
    }
}

}  // namespace

void HandleRequestEditMap(int slot) {
    SendToSlot(slot, EditMapMessage());
}

void HandleRequestEditItem(int slot) {
    SendToSlot(slot, ItemEditorMessage());
}

void HandleEditItem(int slot, Long itemNum) {
    Fetch(slot, itemNum, ItemCatalogue);
}

// Changes the live entry field by field, so an edit with some fields missing merges with what is
// there. Publish has to be the last step, since it sends and writes what the table holds at that
// moment.
void HandleSaveItem(int slot, Long itemNum, const ItemEdit& edit) {
    if (!AcceptsIndex(slot, itemNum, ItemCatalogue)) {
        return;
    }
    // A reference, not a copy: the stores below change the world's own entry at once.
    ItemEntry& entry = Items[static_cast<int>(itemNum)];
    Store(entry.Name, edit.Name);
    Store(entry.Pic, edit.Pic);
    Store(entry.Type, edit.Type);
    Store(entry.Data1, edit.Data1);
    Store(entry.Data2, edit.Data2);
    Store(entry.Data3, edit.Data3);
    Publish(slot, itemNum, ItemCatalogue);
}

void HandleRequestEditNpc(int slot) {
    SendToSlot(slot, NpcEditorMessage());
}

void HandleEditNpc(int slot, Long npcNum) {
    Fetch(slot, npcNum, NpcCatalogue);
}

// Runs the same steps as HandleSaveItem. The index test has to come before the table is read,
// because the reference below is taken with that number.
void HandleSaveNpc(int slot, Long npcNum, const NpcEdit& edit) {
    if (!AcceptsIndex(slot, npcNum, NpcCatalogue)) {
        return;
    }
    NpcEntry& entry = Npcs[static_cast<int>(npcNum)];
    Store(entry.Name, edit.Name);
    Store(entry.AttackSay, edit.AttackSay);
    Store(entry.Sprite, edit.Sprite);
    Store(entry.SpawnSecs, edit.SpawnSecs);
    Store(entry.Behavior, edit.Behavior);
    Store(entry.Range, edit.Range);
    Store(entry.DropChance, edit.DropChance);
    Store(entry.DropItem, edit.DropItem);
    Store(entry.DropItemValue, edit.DropItemValue);
    Store(entry.STR, edit.STR);
    Store(entry.DEF, edit.DEF);
    Store(entry.SPEED, edit.SPEED);
    Store(entry.MAGI, edit.MAGI);
    Publish(slot, npcNum, NpcCatalogue);
}

void HandleRequestEditShop(int slot) {
    SendToSlot(slot, ShopEditorMessage());
}

void HandleEditShop(int slot, Long shopNum) {
    Fetch(slot, shopNum, ShopCatalogue);
}

// Stores the shop's own fields and then its trade lines, and publishes once after the last line,
// so the whole shop goes out in one piece.
void HandleSaveShop(int slot, Long shopNum, const ShopEdit& edit) {
    if (!AcceptsIndex(slot, shopNum, ShopCatalogue)) {
        return;
    }
    ShopEntry& entry = Shops[static_cast<int>(shopNum)];
    Store(entry.Name, edit.Name);
    Store(entry.JoinSay, edit.JoinSay);
    Store(entry.LeaveSay, edit.LeaveSay);
    Store(entry.FixesItems, edit.FixesItems);
    for (int line = 1; line <= TradeLineCount; ++line) {
        const ShopTradeEdit& lineEdit = edit.TradeItem[static_cast<std::size_t>(line - 1)];
        ShopTrade& trade = entry.TradeItem[line];
        // The four parts of a line are stored separately, so a line with one missing part keeps
        // the old value of that part.
        Store(trade.GiveItem, lineEdit.GiveItem);
        Store(trade.GiveValue, lineEdit.GiveValue);
        Store(trade.GetItem, lineEdit.GetItem);
        Store(trade.GetValue, lineEdit.GetValue);
    }
    Publish(slot, shopNum, ShopCatalogue);
}

void HandleRequestEditSpell(int slot) {
    SendToSlot(slot, SpellEditorMessage());
}

void HandleEditSpell(int slot, Long spellNum) {
    Fetch(slot, spellNum, SpellCatalogue);
}

// The meaning of Data1 to Data3 is not looked at here; they are stored as they came, whatever Type
// says.
void HandleSaveSpell(int slot, Long spellNum, const SpellEdit& edit) {
    if (!AcceptsIndex(slot, spellNum, SpellCatalogue)) {
        return;
    }
    SpellEntry& entry = Spells[static_cast<int>(spellNum)];
    Store(entry.Name, edit.Name);
    Store(entry.ClassReq, edit.ClassReq);
    Store(entry.LevelReq, edit.LevelReq);
    Store(entry.Type, edit.Type);
    Store(entry.Data1, edit.Data1);
    Store(entry.Data2, edit.Data2);
    Store(entry.Data3, edit.Data3);
    Publish(slot, spellNum, SpellCatalogue);
}
