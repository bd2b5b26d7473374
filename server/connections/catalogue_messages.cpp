// Messages about the catalogues: the named entries a player learns while entering the world,
// single entries after a save, the editors' full entries and openers, and a shop's trade list.
#include "common/wire.h"
#include "server/connections/send_primitives.h"
#include "server/connections/server_messages.h"
#include "server/world/slot_accessors.h"
#include "server/world/world.h"

namespace {

// Sends the one-entry message of every named entry from 1 to the last, in order; each entry is read
// when its turn comes.
template <typename Table, typename SendEntry>
void SendNamedEntries(int slot, const Table& table, SendEntry sendEntry) {
    // Only the number is handed on, and the sender looks the entry up again in the global table,
    // so the table given here must be the one sendEntry reads. A blank name sends nothing at all:
    // with names at 1 and 3 only, the player gets two messages, numbered 1 and 3, and hears
    // nothing of 2.
    for (int number = 1; number <= Table::LastIndex; ++number) {
        if (!table[number].Name.IsBlank()) {
            sendEntry(slot, number);
        }
    }
}

// Returned unfinished, so that a caller can add fields before the end character: SendItemEntry
// closes it as it stands, BroadcastItemEntry first appends the three data numbers.
MessageWriter ItemEntryWriter(int item) {
    const ItemEntry& entry = Items[item];
    MessageWriter writer("UPDATEITEM");
    writer.Number(item).Text(entry.Name).Number(entry.Pic).Number(entry.Type);
    return writer;
}

// Shared by the single send and the broadcast, so that a player entering the world and the players
// already in it read the same fields in the same order.
std::string NpcEntryMessage(int npc) {
    return MessageWriter("UPDATENPC")
        .Number(npc)
        .Text(Npcs[npc].Name)
        .Number(Npcs[npc].Sprite)
        .Finish();
}

// Carries no trade lines; those travel only with TRADE and EDITSHOP.
std::string ShopEntryMessage(int shop) {
    return MessageWriter("UPDATESHOP").Number(shop).Text(Shops[shop].Name).Finish();
}

std::string SpellEntryMessage(int spell) {
    return MessageWriter("UPDATESPELL").Number(spell).Text(Spells[spell].Name).Finish();
}

// Writes four numbers for each line and skips none, since the message has no line count and a line
// is known by its position alone. Counting lines from 0, line k starts at piece 3 + 4k of TRADE
// and at piece 6 + 4k of EDITSHOP, so a field added before the lines moves them all.
void WriteTradeLines(MessageWriter& writer, const ShopEntry& entry) {
    for (const ShopTrade& line : entry.TradeItem) {
        writer.Number(line.GiveItem)
            .Number(line.GiveValue)
            .Number(line.GetItem)
            .Number(line.GetValue);
    }
}

}  // namespace

void SendItemCatalogue(int slot) {
    SendNamedEntries(slot, Items, SendItemEntry);
}

void SendItemEntry(int slot, int item) {
    SendToSlot(slot, ItemEntryWriter(item).Finish());
}

// The same message name goes out in two lengths: SendItemEntry stops after the type, this one goes
// on with Data1 to Data3. A reader of UPDATEITEM has to cope with the short form, for which
// PieceOr gives empty text.
void BroadcastItemEntry(int item) {
    const ItemEntry& entry = Items[item];
    SendToAllInGame(
        ItemEntryWriter(item).Number(entry.Data1).Number(entry.Data2).Number(entry.Data3).Finish());
}

void SendItemForEditing(int slot, int item) {
    const ItemEntry& entry = Items[item];
    SendToSlot(slot, MessageWriter("EDITITEM")
                         .Number(item)
                         .Text(entry.Name)
                         .Number(entry.Pic)
                         .Number(entry.Type)
                         .Number(entry.Data1)
                         .Number(entry.Data2)
                         .Number(entry.Data3)
                         .Finish());
}

void SendNpcCatalogue(int slot) {
    SendNamedEntries(slot, Npcs, SendNpcEntry);
}

void SendNpcEntry(int slot, int npc) {
    SendToSlot(slot, NpcEntryMessage(npc));
}

void BroadcastNpcEntry(int npc) {
    SendToAllInGame(NpcEntryMessage(npc));
}

// The fields carry no labels, so their order here is the format. AttackSay stands between the name
// and the numbers; a field put in the middle shifts every later one for the reader.
void SendNpcForEditing(int slot, int npc) {
    const NpcEntry& entry = Npcs[npc];
    SendToSlot(slot, MessageWriter("EDITNPC")
                         .Number(npc)
                         .Text(entry.Name)
                         .Text(entry.AttackSay)
                         .Number(entry.Sprite)
                         .Number(entry.SpawnSecs)
                         .Number(entry.Behavior)
                         .Number(entry.Range)
                         .Number(entry.DropChance)
                         .Number(entry.DropItem)
                         .Number(entry.DropItemValue)
                         .Number(entry.STR)
                         .Number(entry.DEF)
                         .Number(entry.SPEED)
                         .Number(entry.MAGI)
                         .Finish());
}

void SendShopCatalogue(int slot) {
    SendNamedEntries(slot, Shops, SendShopEntry);
}

void SendShopEntry(int slot, int shop) {
    SendToSlot(slot, ShopEntryMessage(shop));
}

void BroadcastShopEntry(int shop) {
    SendToAllInGame(ShopEntryMessage(shop));
}

// The writer is a named variable because WriteTradeLines appends to it through a reference,
// between the fixed fields and Finish.
void SendShopForEditing(int slot, int shop) {
    const ShopEntry& entry = Shops[shop];
    MessageWriter writer("EDITSHOP");
    writer.Number(shop)
        .Text(entry.Name)
        .Text(entry.JoinSay)
        .Text(entry.LeaveSay)
        .Number(entry.FixesItems);
    WriteTradeLines(writer, entry);
    SendToSlot(slot, writer.Finish());
}

void SendSpellCatalogue(int slot) {
    SendNamedEntries(slot, Spells, SendSpellEntry);
}

void SendSpellEntry(int slot, int spell) {
    SendToSlot(slot, SpellEntryMessage(spell));
}

void BroadcastSpellEntry(int spell) {
    SendToAllInGame(SpellEntryMessage(spell));
}

void SendSpellForEditing(int slot, int spell) {
    const SpellEntry& entry = Spells[spell];
    SendToSlot(slot, MessageWriter("EDITSPELL")
                         .Number(spell)
                         .Text(entry.Name)
                         .Number(entry.ClassReq)
                         .Number(entry.LevelReq)
                         .Number(entry.Type)
                         .Number(entry.Data1)
                         .Number(entry.Data2)
                         .Number(entry.Data3)
                         .Finish());
}

// Works in two passes over the trade lines: the first tells the player in chat who can use each
// spell item on offer, the second writes the TRADE message. A return in the first pass ends the
// whole routine, so no TRADE message follows, while chat lines already sent stay sent.
void SendShopTradeList(int slot, int shop) {
    const ShopEntry& entry = Shops[shop];
    for (const ShopTrade& line : entry.TradeItem) {
        if (!Items.Contains(line.GetItem)) {
            return;
        }
        const ItemEntry& item = Items[line.GetItem];
        if (item.Type != ItemTypeSpell) {
            continue;
        }
        // For an item of the spell type Data1 is the number of the spell it teaches, so it is
        // checked against the spell table before it is used as an index.
        if (!Spells.Contains(item.Data1)) {
            return;
        }
        // The requirement is stored one higher than the class number, which leaves 0 free to mean
        // every class: 1 stands for class 0, 3 for class 2. Hence the minus one in both the range
        // test and the name lookup.
        const int classReq = Spells[item.Data1].ClassReq;
        if (classReq == 0) {
            SendSlotText(slot, item.Name.Trimmed() + " can be used by all classes.",
                         ColorLightYellow);
        } else if (Classes.Contains(classReq - 1)) {
            SendSlotText(
                slot,
                item.Name.Trimmed() + " can only be used by a " + ClassNameOf(classReq - 1) + ".",
                ColorLightYellow);
        } else {
            return;
        }
    }
    // Every trade line goes in, including those the first pass skipped because their item is no
    // spell.
    MessageWriter writer("TRADE");
    writer.Number(shop).Number(entry.FixesItems);
    WriteTradeLines(writer, entry);
    SendToSlot(slot, writer.Finish());
}

// The openers are a bare name with no fields. They return the text instead of sending it, which
// leaves the choice of receiver to the caller.
std::string EditMapMessage() {
    return MessageWriter("EDITMAP").Finish();
}

std::string ItemEditorMessage() {
    return MessageWriter("ITEMEDITOR").Finish();
}

std::string NpcEditorMessage() {
    return MessageWriter("NPCEDITOR").Finish();
}

std::string ShopEditorMessage() {
    return MessageWriter("SHOPEDITOR").Finish();
}

std::string SpellEditorMessage() {
    return MessageWriter("SPELLEDITOR").Finish();
}
