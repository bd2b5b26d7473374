// Messages about accounts, characters and players: the character list, the class tables, the
// greeting, player data, the own character's inventory, vitals, stats and spells, and the texts of
// players' moves and strikes.
#include <string>
#include <vector>

#include "common/wire.h"
#include "server/connections/send_primitives.h"
#include "server/connections/server_messages.h"
#include "server/connections/slot_tests.h"
#include "server/logic/vitals.h"
#include "server/world/slot_accessors.h"
#include "server/world/world.h"

namespace {

// A character whose class left the table when the class file was reloaded with fewer classes is
// listed with an empty class name rather than leaving the login unanswered.
std::string ListedClassName(int classNum) {
    // The empty name is still written as a field, so the level that follows it in the list keeps
    // its place.
    return Classes.Contains(classNum) ? ClassNameOf(classNum) : std::string();
}

// Builds the text of both class tables, which differ only in the message name they are given.
std::string ClassTableMessage(const char* name) {
    MessageWriter writer(name);
    // This number is the highest class index, not the count of entries: the loop starts at 0 and
    // includes MaxClasses. With MaxClasses at 3 the message carries the 3 and then four groups of
    // eight fields.
    writer.Number(MaxClasses);
    for (int c = 0; c <= MaxClasses; ++c) {
        const ClassEntry& entry = Classes[c];
        writer.Text(ClassNameOf(c))
            .Number(ClassStartHP(c))
            .Number(ClassStartMP(c))
            .Number(ClassStartSP(c))
            .Number(entry.STR)
            .Number(entry.DEF)
            .Number(entry.SPEED)
            .Number(entry.MAGI);
    }
    return writer.Finish();
}

// The map is passed in rather than read from the character, so that a departure can be told with
// map 0 while the rest comes from the record. Nine fields follow the name, and GameExitMessage
// must write as many.
std::string PlayerDataMessage(int slot, Integer map) {
    return MessageWriter("PLAYERDATA")
        .Number(slot)
        .Text(GetCharName(slot))
        .Number(GetCharSprite(slot))
        .Number(map)
        .Number(GetCharX(slot))
        .Number(GetCharY(slot))
        .Number(GetCharDir(slot))
        .Number(GetCharAccess(slot))
        .Number(GetCharPK(slot))
        .Finish();
}

std::string PlayerDataMessage(int slot) {
    return PlayerDataMessage(slot, GetCharMap(slot));
}

// The full value goes before the current one: 30 of 50 hit points leave as PLAYERHP, 50, 30.
std::string VitalMessage(const char* name, Long full, Long current) {
    return MessageWriter(name).Number(full).Number(current).Finish();
}

}  // namespace

// Writes three fields for each place from 1 to CharsPerAccount without skipping any, since a
// character's place is told only by its position in the message.
void SendCharacterList(int slot) {
    MessageWriter writer("ALLCHARS");
    for (int c = 1; c <= CharsPerAccount; ++c) {
        const CharacterRecord& character = Accounts[slot].Chars[c];
        writer.Text(character.Name).Text(ListedClassName(character.Class)).Number(character.Level);
    }
    SendToSlot(slot, writer.Finish());
}

void SendNewCharClassTable(int slot) {
    SendToSlot(slot, ClassTableMessage("NEWCHARCLASSES"));
}

void SendClassTable(int slot) {
    SendToSlot(slot, ClassTableMessage("CLASSESDATA"));
}

std::string LoginOkMessage(int slot) {
    return MessageWriter("LOGINOK").Number(slot).Finish();
}

std::string InGameMessage() {
    return MessageWriter("INGAME").Finish();
}

void SendGreeting(int slot, std::string_view messageOfTheDay) {
    SendSlotText(slot,
                 std::string("Welcome to ") + ProductName + "!  Version " +
                     std::to_string(ServerVersionMajor) + "." + std::to_string(ServerVersionMinor) +
                     "." + std::to_string(ServerVersionRevision),
                 ColorLightBlue);
    SendSlotText(
        slot,
        "Type /help for help on commands.  Use arrow keys to move, hold down shift to run, "
        "and use ctrl to attack.",
        ColorCyan);
    // The blanks are trimmed only for this test; a text that passes it is sent with its blanks as
    // given.
    if (!TrimBlanks(messageOfTheDay).empty()) {
        SendSlotText(slot, "MOTD: " + std::string(messageOfTheDay), ColorLightCyan);
    }
    SendOnlineRoster(slot);
}

void SendOnlineRoster(int slot) {
    // The names are gathered before any text is built because their count stands in front of them,
    // as in "There are 2 other players online: Ann, Bob."
    std::vector<std::string> names;
    for (int other = 1; other <= SlotCount; ++other) {
        if (other != slot && IsSlotInGame(other)) {
            names.push_back(GetCharName(other));
        }
    }
    std::string text;
    if (names.empty()) {
        text = "There are no other players online.";
    } else {
        text = "There are " + std::to_string(names.size()) + " other players online: ";
        for (std::size_t i = 0; i < names.size(); ++i) {
            text += (i == 0 ? "" : ", ") + names[i];
        }
        text += ".";
    }
    SendSlotText(slot, text, ColorLightMagenta);
}

// Works in both directions: the slot is sent the data of each other player on its map, then the
// map is sent the slot's. Both use the map in the character's record, so the new map must be
// stored there before the call.
void SendMapArrivalData(int slot) {
    const int map = GetCharMap(slot);
    for (int other = 1; other <= SlotCount; ++other) {
        // The slot itself is left out here because its own data goes out in the send to the whole
        // map below.
        if (other != slot && IsSlotInGame(other) && GetCharMap(other) == map) {
            SendToSlot(slot, PlayerDataMessage(other));
        }
    }
    SendToMap(map, PlayerDataMessage(slot));
}

// The receivers are chosen by oldMap and the message says map 0, so the map in the record is not
// read and may already be the new one.
void SendMapDepartureData(int slot, int oldMap) {
    SendToMapExcept(slot, oldMap, PlayerDataMessage(slot, 0));
}

void SendOwnStateToMap(int slot) {
    SendToMap(GetCharMap(slot), PlayerDataMessage(slot));
}

// Has the shape of PlayerDataMessage but reads nothing from the character, so it does not matter
// whether the record is still filled.
std::string GameExitMessage(int slot) {
    MessageWriter writer("PLAYERDATA");
    writer.Number(slot).Text("");
    // The seven zeros stand in the places of sprite, map, x, y, direction, access and PK. A field
    // added to PlayerDataMessage has to be added here too, or the two shapes part.
    for (int field = 0; field < 7; ++field) {
        writer.Number(0);
    }
    return writer.Finish();
}

void BroadcastGameExit(int slot) {
    SendToAllInGameExcept(slot, GameExitMessage(slot));
}

// No slot numbers are written: a slot is known by its position, three numbers each, so inventory
// slot 4 is in fields 10 to 12 after the name. Empty slots must therefore be written as well.
void SendFullInventory(int slot) {
    MessageWriter writer("PLAYERINV");
    for (int i = 1; i <= InventorySize; ++i) {
        writer.Number(GetCharInvItemNum(slot, i))
            .Number(GetCharInvItemVal(slot, i))
            .Number(GetCharInvItemDur(slot, i));
    }
    SendToSlot(slot, writer.Finish());
}

// Sends one slot alone, so unlike the full inventory it has to name the slot in front of the three
// numbers.
void SendInventorySlot(int slot, int invSlot) {
    SendToSlot(slot, MessageWriter("PLAYERINVUPDATE")
                         .Number(invSlot)
                         .Number(GetCharInvItemNum(slot, invSlot))
                         .Number(GetCharInvItemVal(slot, invSlot))
                         .Number(GetCharInvItemDur(slot, invSlot))
                         .Finish());
}

// The four numbers are told apart by order alone: armor, weapon, helmet, shield.
void SendWornSlots(int slot) {
    SendToSlot(slot, MessageWriter("PLAYERWORNEQ")
                         .Number(GetCharArmorSlot(slot))
                         .Number(GetCharWeaponSlot(slot))
                         .Number(GetCharHelmetSlot(slot))
                         .Number(GetCharShieldSlot(slot))
                         .Finish());
}

void SendCharHP(int slot) {
    SendToSlot(slot, VitalMessage("PLAYERHP", CharFullHP(slot), GetCharHP(slot)));
}

void SendCharMP(int slot) {
    SendToSlot(slot, VitalMessage("PLAYERMP", CharFullMP(slot), GetCharMP(slot)));
}

void SendCharSP(int slot) {
    SendToSlot(slot, VitalMessage("PLAYERSP", CharFullSP(slot), GetCharSP(slot)));
}

void SendCharStats(int slot) {
    SendToSlot(slot, MessageWriter("PLAYERSTATS")
                         .Number(GetCharSTR(slot))
                         .Number(GetCharDEF(slot))
                         .Number(GetCharSPEED(slot))
                         .Number(GetCharMAGI(slot))
                         .Finish());
}

void SendCharPosition(int slot) {
    SendToSlot(slot,
               MessageWriter("PLAYERXY").Number(GetCharX(slot)).Number(GetCharY(slot)).Finish());
}

// Every spell slot is written, in order, because the position of a number is what tells its slot.
void SendSpellSlots(int slot) {
    MessageWriter writer("SPELLS");
    for (int i = 1; i <= SpellSlotCount; ++i) {
        writer.Number(GetCharSpell(slot, i));
    }
    SendToSlot(slot, writer.Finish());
}

// Position and direction are read from the record when this is called, so a step must be stored
// before its message is built. Only movement comes from the caller.
std::string PlayerMoveMessage(int slot, int movement) {
    return MessageWriter("PLAYERMOVE")
        .Number(slot)
        .Number(GetCharX(slot))
        .Number(GetCharY(slot))
        .Number(GetCharDir(slot))
        .Number(movement)
        .Finish();
}

std::string PlayerDirMessage(int slot) {
    return MessageWriter("PLAYERDIR").Number(slot).Number(GetCharDir(slot)).Finish();
}

std::string AttackMessage(int slot) {
    return MessageWriter("ATTACK").Number(slot).Finish();
}
