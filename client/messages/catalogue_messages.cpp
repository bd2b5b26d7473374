// Item, NPC, shop and spell entries and the catalogue editors' openers.
#include "client/messages/catalogue_messages.h"

#include "client/editors/catalogue_editors.h"
#include "client/messages/trade_messages.h"
#include "client/world/client_tables.h"
#include "common/fixed_text.h"
#include "common/game_constants.h"

namespace {

// Reads the entry that field 1 names (1 to 255, as every catalogue holds) through read, which
// starts from the entry as it is, and stores it only when the whole message could be read.
template <typename Table, typename Read>
bool StoreEntry(const MessageFields& fields, Table& table, Read read) {
    // One reader serves the whole message, so a failure while reading field 1 or any later field
    // ends in the same Ok() answer.
    FieldReader reader(fields);
    const int num = reader.Index<Long>(1, 1, ItemCount);
    // Index marks a bad number but still returns it, so num may index the table only after this
    // check.
    if (!reader.Ok()) {
        return false;
    }
    // The work is done on a copy: if a later field fails, the table still holds the old entry
    // complete, not half of each.
    auto entry = table[num];
    read(reader, entry);
    if (!reader.Ok()) {
        return false;
    }
    table[num] = entry;
    return true;
}

// Fields 2 to 4 have the same layout in the update and the edit message, so both read them here;
// the edit message goes on from field 5.
void ReadItemHeader(FieldReader& reader, ItemEntry& item) {
    item.Name = reader.Text(2);
    item.Pic = reader.Number<Integer>(3);
    item.Type = reader.Number<Byte>(4);
}

// The flag records which catalogue the index list was opened for; the four openers differ only in
// the flag and the catalogue they pass.
void OpenIndex(bool& editorFlag, Catalogue catalogue) {
    editorFlag = true;
    ShowCatalogueIndex(CatalogueIndexLines(catalogue));
}

}  // namespace

void HandleUpdateItem(const MessageFields& fields) {
    // Only the editing message carries the item's data; the broadcast's are not read.
    StoreEntry(fields, Items, [](FieldReader& reader, ItemEntry& item) {
        // Clearing the copy first drops Data1 to Data3 kept from an earlier edit message. The
        // table itself changes only if the rest can be read.
        item = ItemEntry{};
        ReadItemHeader(reader, item);
    });
}

void HandleEditItem(const MessageFields& fields) {
    const bool stored = StoreEntry(fields, Items, [](FieldReader& reader, ItemEntry& item) {
        ReadItemHeader(reader, item);
        item.Data1 = reader.Number<Integer>(5);
        item.Data2 = reader.Number<Integer>(6);
        item.Data3 = reader.Number<Integer>(7);
    });
    // A malformed message leaves the entry alone and opens no editor, so the editor does not come
    // up on data that was refused.
    if (stored) {
        OpenItemEditor();
    }
}

void HandleUpdateNpc(const MessageFields& fields) {
    StoreEntry(fields, Npcs, [](FieldReader& reader, NpcEntry& npc) {
        // Like the item update, this resets every field the message does not bring, such as the
        // drop and the stats.
        npc = NpcEntry{};
        npc.Name = reader.Text(2);
        npc.Sprite = reader.Number<Integer>(3);
    });
}

void HandleEditNpc(const MessageFields& fields) {
    const bool stored = StoreEntry(fields, Npcs, [](FieldReader& reader, NpcEntry& npc) {
        npc.Name = reader.Text(2);
        npc.AttackSay = reader.Text(3);
        // The sprite is field 4 here but field 3 in the update message, because AttackSay comes
        // between it and the name.
        npc.Sprite = reader.Number<Integer>(4);
        npc.SpawnSecs = reader.Number<Long>(5);
        npc.Behavior = reader.Number<Byte>(6);
        npc.Range = reader.Number<Byte>(7);
        npc.DropChance = reader.Number<Integer>(8);
        npc.DropItem = reader.Number<Byte>(9);
        npc.DropItemValue = reader.Number<Integer>(10);
        npc.STR = reader.Number<Byte>(11);
        npc.DEF = reader.Number<Byte>(12);
        npc.SPEED = reader.Number<Byte>(13);
        npc.MAGI = reader.Number<Byte>(14);
    });
    if (stored) {
        OpenNpcEditor();
    }
}

void HandleUpdateShop(const MessageFields& fields) {
    // Only the name is replaced. Unlike the item and NPC updates there is no reset, so the trade
    // lines and greetings already held stay.
    StoreEntry(fields, Shops,
               [](FieldReader& reader, ShopEntry& shop) { shop.Name = reader.Text(2); });
}

void HandleEditShop(const MessageFields& fields) {
    const bool stored = StoreEntry(fields, Shops, [](FieldReader& reader, ShopEntry& shop) {
        shop.Name = reader.Text(2);
        shop.JoinSay = reader.Text(3);
        shop.LeaveSay = reader.Text(4);
        shop.FixesItems = reader.Number<Byte>(5);
        for (int t = 1; t <= TradeLineCount; ++t) {
            shop.TradeItem[t] = ReadTradeLine(reader, 6 + 4 * static_cast<std::size_t>(t - 1));
        }
    });
    if (stored) {
        OpenShopEditor();
    }
}

void HandleUpdateSpell(const MessageFields& fields) {
    // As with shops, the requirements, type and data of the spell survive a name update.
    StoreEntry(fields, Spells,
               [](FieldReader& reader, SpellEntry& spell) { spell.Name = reader.Text(2); });
}

void HandleEditSpell(const MessageFields& fields) {
    const bool stored = StoreEntry(fields, Spells, [](FieldReader& reader, SpellEntry& spell) {
        spell.Name = reader.Text(2);
        spell.ClassReq = reader.Number<Byte>(3);
        spell.LevelReq = reader.Number<Byte>(4);
        spell.Type = reader.Number<Byte>(5);
        spell.Data1 = reader.Number<Integer>(6);
        spell.Data2 = reader.Number<Integer>(7);
        spell.Data3 = reader.Number<Integer>(8);
    });
    if (stored) {
        OpenSpellEditor();
    }
}

// The openers read no fields; the arrival of the message is enough to show the index.
void HandleItemEditor(const MessageFields&) {
    OpenIndex(ItemEditorOpen, Catalogue::Items);
}

void HandleNpcEditor(const MessageFields&) {
    OpenIndex(NpcEditorOpen, Catalogue::Npcs);
}

void HandleShopEditor(const MessageFields&) {
    OpenIndex(ShopEditorOpen, Catalogue::Shops);
}

void HandleSpellEditor(const MessageFields&) {
    OpenIndex(SpellEditorOpen, Catalogue::Spells);
}
