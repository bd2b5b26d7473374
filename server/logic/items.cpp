// Items between the inventory and the ground, and the use of an item: equipment worn and taken
// off, potions drunk, keys turned in key doors and spells learned from scrolls.
#include "server/logic/items.h"

#include <cstdint>
#include <string>

#include "server/connections/player_connections.h"
#include "server/connections/send_primitives.h"
#include "server/connections/server_messages.h"
#include "server/connections/slot_tests.h"
#include "server/logic/key_doors.h"
#include "server/world/slot_accessors.h"
#include "server/world/world.h"

namespace {

// Changes a character's inventory, its worn slots and the ground slots of its map together. A worn
// slot holds the number of an inventory slot, not an item, so whoever empties an inventory slot
// first clears the worn slot that names it. The use and drop handlers boot on numbers out of
// range; HandleUseItem then picks a routine by item type, and whatever is used up goes through
// RemoveInventoryItem. Changes to the ground end in SetMapItem, which writes the slot and tells
// the map. Slots count from 1, and 0 stands for nothing worn, no item or no free slot.
constexpr char InvalidCharNum[] = "Invalid CharNum";
constexpr char InventoryFull[] = "Your inventory is full.";

// Item numbers run from 1 to ItemCount; 0 means no item and is refused here, while SetMapItem and
// DropMapItem make their own test that lets 0 through.
bool IsItemNumber(int itemNum) {
    return itemNum >= 1 && itemNum <= ItemCount;
}

bool IsInventorySlot(Long invSlot) {
    return invSlot >= 1 && invSlot <= InventorySize;
}

// Relies on the four equipment types having consecutive numbers from weapon to shield; a new kind
// of equipment must lie inside that range and get its own case in WornSlotOf.
bool IsEquipment(int type) {
    return type >= ItemTypeWeapon && type <= ItemTypeShield;
}

bool IsCurrency(int itemNum) {
    return Items[itemNum].Type == ItemTypeCurrency;
}

// The worn slot that holds a piece of the equipment type.
Byte& WornSlotOf(int slot, int type) {
    CharacterRecord& character = CurrentChar(slot);
    // The result is a reference into the character record, so callers put on or take off by
    // assigning to it. The default stands for shields, so a type that is not equipment would reach
    // the shield slot; callers test the type first.
    switch (type) {
        case ItemTypeWeapon:
            return character.WeaponSlot;
        case ItemTypeArmor:
            return character.ArmorSlot;
        case ItemTypeHelmet:
            return character.HelmetSlot;
        default:
            return character.ShieldSlot;
    }
}

// The item in an inventory slot; 0 for an empty one and for a number that names no slot.
int CarriedItemAt(int slot, int invSlot) {
    return IsInventorySlot(invSlot) ? GetCharInvItemNum(slot, invSlot) : 0;
}

// Clears item, value and durability at once and sends the slot. The worn slots are not looked at,
// so a worn piece must be taken off before this is called.
void EmptyInventorySlot(int slot, int invSlot) {
    CurrentChar(slot).Inv[invSlot] = InventorySlot{};
    SendInventorySlot(slot, invSlot);
}

// Equipment: a copy at another slot is passed over while a copy of the same item is worn, so the
// worn copy is the one taken.
bool TakesEquipmentAt(int slot, int invSlot, int itemNum, int type) {
    Byte& worn = WornSlotOf(slot, type);
    // With the same sword in slots 2 and 5 and slot 5 worn, slot 2 gives false and the caller's
    // search goes on to slot 5, which is taken off here. The caller then empties that slot.
    if (worn == invSlot) {
        worn = 0;
        SendWornSlots(slot);
        return true;
    }
    // With nothing of this type worn, or a different item worn, no copy has precedence and the
    // first one found may go.
    return worn == 0 || CarriedItemAt(slot, worn) != itemNum;
}

std::string ItemName(int itemNum) {
    return Items[itemNum].Name.Trimmed();
}

// Pairs the getter of the stat with the opening of the refusal text. The text ends in an open
// bracket because WearOrTakeOff appends the required number and closes it.
struct WearRequirement {
    Byte (*stat)(int slot);
    const char* refusal;
};

// The stat a piece asks for and the text that refuses it; a shield asks for none.
const WearRequirement* RequirementFor(int type) {
    static const WearRequirement weapon{GetCharSTR,
                                        "Your strength is to low to hold this weapon!  Required "
                                        "STR ("};
    static const WearRequirement armor{
        GetCharDEF, "Your defense is to low to wear this armor!  Required DEF ("};
    static const WearRequirement helmet{
        GetCharSPEED, "Your speed coordination is to low to wear this helmet!  Required SPEED ("};
    switch (type) {
        case ItemTypeWeapon:
            return &weapon;
        case ItemTypeArmor:
            return &armor;
        case ItemTypeHelmet:
            return &helmet;
        default:
            return nullptr;
    }
}

// Using the worn piece's slot again takes it off; wearing a piece replaces the one worn before.
// The stat is compared with the piece's strength (Data2), which the refusal shows.
void WearOrTakeOff(int slot, int invSlot, int itemNum) {
    const ItemEntry& item = Items[itemNum];
    Byte& worn = WornSlotOf(slot, item.Type);
    // The worn slot is compared by inventory slot, not by item: with slot 3 worn, using slot 3
    // takes the piece off, while using a second copy in slot 6 makes 6 the worn slot. Taking off
    // asks for no stat.
    if (worn == invSlot) {
        worn = 0;
    } else {
        const WearRequirement* requirement = RequirementFor(item.Type);
        // Meeting the requirement exactly is enough: a piece with Data2 12 is refused at a stat of
        // 11 and worn at 12. A refusal returns before the worn slot is touched, so the piece worn
        // before stays on.
        if (requirement != nullptr && requirement->stat(slot) < item.Data2) {
            SendSlotText(slot, requirement->refusal + std::to_string(item.Data2) + ")",
                         ColorLightRed);
            return;
        }
        worn = static_cast<Byte>(invSlot);
    }
    SendWornSlots(slot);
}

// The getter, setter and sender of one vital, so that DrinkPotion needs a single path for HP, MP
// and SP. The setter takes 64 bits to receive a sum that has not been cut to range yet.
struct Vital {
    Long (*get)(int slot);
    bool (*set)(int slot, std::int64_t value);
    void (*send)(int slot);
};

// A potion adds to or takes from its vital, kept within 0 and full by the setter; a potion that
// takes HP to 0 kills nobody.
void DrinkPotion(int slot, int itemNum) {
    static const Vital hp{GetCharHP, SetCharHP, SendCharHP};
    static const Vital mp{GetCharMP, SetCharMP, SendCharMP};
    static const Vital sp{GetCharSP, SetCharSP, SendCharSP};
    const ItemEntry& item = Items[itemNum];
    const Vital* vital = nullptr;
    std::int64_t change = item.Data1;
    // Each subtracting type flips the sign and falls through to its adding twin, which picks the
    // vital: an ItemTypePotionSubHP with Data1 15 gives a change of -15 on HP. HandleUseItem sends
    // only the six potion types here, so the default merely keeps the pointer from staying null.
    switch (item.Type) {
        case ItemTypePotionSubHP:
            change = -change;
            [[fallthrough]];
        case ItemTypePotionAddHP:
            vital = &hp;
            break;
        case ItemTypePotionSubMP:
            change = -change;
            [[fallthrough]];
        case ItemTypePotionAddMP:
            vital = &mp;
            break;
        case ItemTypePotionSubSP:
            change = -change;
            [[fallthrough]];
        case ItemTypePotionAddSP:
        default:
            vital = &sp;
            break;
    }
    // The change is already 64 bits wide, so the addition is done at that width and cannot
    // overflow before the setter limits it.
    vital->set(slot, vital->get(slot) + change);
    // The removal goes by item number, so of two equal potions in slots 3 and 7 the one in slot 3
    // goes, whichever was used. The amount counts for currency only, hence the 0.
    RemoveInventoryItem(slot, itemNum, 0);
    vital->send(slot);
}

// The key opens the key door the character faces when the door's Arg1 names it; a door already
// open is opened again. A door whose Arg2 is 1 takes the key.
void TurnKey(int slot, int itemNum) {
    const int map = GetCharMap(slot);
    int x = GetCharX(slot);
    int y = GetCharY(slot);
    // Finds the cell one step ahead: a character at (5, 7) facing up looks at (5, 6). An unknown
    // direction faces no cell and ends the use.
    switch (GetCharDir(slot)) {
        case DirUp:
            --y;
            break;
        case DirDown:
            ++y;
            break;
        case DirLeft:
            --x;
            break;
        case DirRight:
            ++x;
            break;
        default:
            return;
    }
    // A character at the edge facing outwards gets -1 or the map's width or height here, which
    // must not be used as an index into the tiles.
    if (x < 0 || x >= MapWidth || y < 0 || y >= MapHeight) {
        return;
    }
    const MapTile& door = Maps[map].Tile[x][y];
    if (door.Type != TileKey || door.Arg1 != itemNum) {
        return;
    }
    OpenKeyDoor(map, x, y);
    // The door is open by now, so removing the key cannot affect the match above. Any other Arg2
    // leaves the key in the inventory for further doors.
    if (door.Arg2 == 1) {
        RemoveInventoryItem(slot, itemNum, 0);
        SendSlotText(slot, "The key disolves.", ColorLightYellow);
    }
}

// A scroll naming no spell of the catalogue is treated as one connected to none.
void LearnFromScroll(int slot, int itemNum) {
    const int spellNum = Items[itemNum].Data1;
    // Tested before the number is used as an index into the spell catalogue.
    if (spellNum < 1 || spellNum > SpellCount) {
        SendSlotText(slot, "This scroll is not connected to a spell, please inform an admin!",
                     ColorBrightWhite);
        return;
    }
    const SpellEntry& spell = Spells[spellNum];
    // ClassReq is one higher than the class number, which leaves 0 free for a spell open to every
    // class: ClassReq 3 asks for class 2. With ClassReq 0 this becomes -1, which the test below
    // never uses.
    const int classNeeded = spell.ClassReq - 1;
    if (spell.ClassReq != 0 && classNeeded != GetCharClass(slot)) {
        // A requirement naming a class outside the table still refuses the scroll, only with an
        // empty name, instead of reading past the table.
        const std::string className =
            Classes.Contains(classNeeded) ? ClassNameOf(classNeeded) : std::string();
        SendSlotText(slot, "This spell can only be learned by a " + className + ".",
                     ColorBrightWhite);
        return;
    }
    if (GetCharLevel(slot) < spell.LevelReq) {
        SendSlotText(
            slot, "You must be level " + std::to_string(spell.LevelReq) + " to learn this spell.",
            ColorBrightWhite);
        return;
    }
    // The free slot is looked for before the test for a known spell, so a character with a full
    // spell list gets this refusal and keeps the scroll even when it already knows the spell.
    const int spellSlot = FirstFreeSpellSlot(slot);
    if (spellSlot == 0) {
        SendSlotText(slot, "You have learned all that you can learn!", ColorLightRed);
        return;
    }
    // Unlike the refusals above, this one uses up the scroll.
    if (KnowsSpell(slot, spellNum)) {
        RemoveInventoryItem(slot, itemNum, 0);
        SendSlotText(slot, "You have already learned this spell!  The spells crumbles into dust.",
                     ColorLightRed);
        return;
    }
    SetCharSpell(slot, spellSlot, spellNum);
    RemoveInventoryItem(slot, itemNum, 0);
    SendSlotText(slot, "You study the spell carefully...", ColorLightYellow);
    SendSlotText(slot, "You have learned a new spell!", ColorBrightWhite);
}

}  // namespace

void AddInventoryItem(int slot, int itemNum, Long value) {
    if (!IsSlotInGame(slot) || !IsItemNumber(itemNum)) {
        return;
    }
    // Gives the slot to fill, or 0 when there is none. Nothing has been written yet, so a full
    // inventory leaves the record as it was.
    const int invSlot = PickInventorySlotFor(slot, itemNum);
    if (invSlot == 0) {
        SendSlotText(slot, InventoryFull, ColorLightRed);
        return;
    }
    SetCharInvItemNum(slot, invSlot, itemNum);
    // Adds to what the slot holds instead of overwriting it, which is how a stack grows: 50
    // carried and 20 given make 70. The sum is formed in 64 bits so that two large amounts do not
    // overflow on the way to the setter.
    SetCharInvItemVal(slot, invSlot, std::int64_t{GetCharInvItemVal(slot, invSlot)} + value);
    if (IsEquipment(Items[itemNum].Type)) {
        SetCharInvItemDur(slot, invSlot, Items[itemNum].Data1);
    }
    SendInventorySlot(slot, invSlot);
}

void RemoveInventoryItem(int slot, int itemNum, Long amount) {
    if (!IsSlotInGame(slot) || !IsItemNumber(itemNum)) {
        return;
    }
    const int type = Items[itemNum].Type;
    for (int invSlot = 1; invSlot <= InventorySize; ++invSlot) {
        if (GetCharInvItemNum(slot, invSlot) != itemNum) {
            continue;
        }
        // Only a strict remainder keeps the slot: taking 30 from a stack of 100 leaves 70, while
        // taking 100 or 150 falls through and empties it. The caller is not told when less was
        // carried than asked for.
        if (type == ItemTypeCurrency && amount < GetCharInvItemVal(slot, invSlot)) {
            SetCharInvItemVal(slot, invSlot, GetCharInvItemVal(slot, invSlot) - amount);
            SendInventorySlot(slot, invSlot);
            return;
        }
        // Moves on to the next slot when this is a spare copy of the worn piece; when it is the
        // worn copy, the call has already taken it off.
        if (IsEquipment(type) && !TakesEquipmentAt(slot, invSlot, itemNum, type)) {
            continue;
        }
        EmptyInventorySlot(slot, invSlot);
        return;
    }
}

void SetMapItem(int mapItemSlot, int itemNum, Long value, Long dur, int map, int x, int y) {
    // Item 0 is let through because it is the way to empty a ground slot. Anything else out of
    // range is ignored without a message.
    if (mapItemSlot < 1 || mapItemSlot > MapItemSlotCount || itemNum < 0 || itemNum > ItemCount ||
        map < 1 || map > MapCount) {
        return;
    }
    MapItem& ground = MapItems[map][mapItemSlot];
    ground.Num = static_cast<Byte>(itemNum);
    ground.Value = value;
    // Testing for 0 first keeps the catalogue from being asked about no item. Only equipment keeps
    // the durability passed in; everything else lies on the ground with 0.
    ground.Dur =
        itemNum != 0 && IsEquipment(Items[itemNum].Type) ? static_cast<Integer>(dur) : Integer{0};
    ground.X = static_cast<Byte>(x);
    ground.Y = static_cast<Byte>(y);
    SendToMap(map, SpawnItemMessage(map, mapItemSlot));
}

void DropMapItem(int itemNum, Long value, int map, int x, int y) {
    if (itemNum < 0 || itemNum > ItemCount || map < 1 || map > MapCount) {
        return;
    }
    const int mapItemSlot = FirstFreeMapItemSlot(map);
    if (mapItemSlot != 0) {
        // Data1 is the full durability of equipment; for other types SetMapItem discards it.
        SetMapItem(mapItemSlot, itemNum, value, Items[itemNum].Data1, map, x, y);
    }
}

void PickUpMapItem(int slot) {
    if (!IsSlotInGame(slot)) {
        return;
    }
    const int map = GetCharMap(slot);
    const int x = GetCharX(slot);
    const int y = GetCharY(slot);
    int mapItemSlot = 0;
    // Stops at the first match, so of several items on one cell the lowest slot is picked up and
    // the next request gets the next one.
    for (int i = 1; i <= MapItemSlotCount && mapItemSlot == 0; ++i) {
        const MapItem& ground = MapItems[map][i];
        if (ground.Num != 0 && ground.X == x && ground.Y == y) {
            mapItemSlot = i;
        }
    }
    if (mapItemSlot == 0) {
        return;
    }
    MapItem& ground = MapItems[map][mapItemSlot];
    const int itemNum = ground.Num;
    // Asked before the ground slot is touched, so the item stays where it lies when there is no
    // room.
    const int invSlot = PickInventorySlotFor(slot, itemNum);
    if (invSlot == 0) {
        SendSlotText(slot, InventoryFull, ColorLightRed);
        return;
    }
    SetCharInvItemNum(slot, invSlot, itemNum);
    std::string text;
    // Currency is added to the stack in the slot, whereas any other item gets value 0, whatever
    // value lay on the ground.
    if (IsCurrency(itemNum)) {
        SetCharInvItemVal(slot, invSlot,
                          std::int64_t{GetCharInvItemVal(slot, invSlot)} + ground.Value);
        text = "You picked up " + std::to_string(ground.Value) + " " + ItemName(itemNum) + ".";
    } else {
        SetCharInvItemVal(slot, invSlot, 0);
        text = "You picked up a " + ItemName(itemNum) + ".";
    }
    SetCharInvItemDur(slot, invSlot, ground.Dur);
    // Value and durability must have been read before this, since it wipes the record they come
    // from; the text is built earlier for the same reason.
    ground = MapItem{};

    SendInventorySlot(slot, invSlot);
    // Item 0 writes the emptied slot once more with the character's cell and tells everyone on the
    // map.
    SetMapItem(mapItemSlot, 0, 0, 0, map, x, y);
    SendSlotText(slot, text, ColorLightYellow);
}

void DropInventorySlot(int slot, int invSlot, Long amount) {
    if (!IsSlotInGame(slot) || CarriedItemAt(slot, invSlot) == 0) {
        return;
    }
    const int map = GetCharMap(slot);
    const int mapItemSlot = FirstFreeMapItemSlot(map);
    // Checked before anything changes, so a map with no free ground slot leaves both the inventory
    // and the worn slots alone.
    if (mapItemSlot == 0) {
        SendSlotText(slot, "To many items already on the ground.", ColorLightRed);
        return;
    }
    const int itemNum = GetCharInvItemNum(slot, invSlot);
    const ItemEntry& item = Items[itemNum];
    MapItem& ground = MapItems[map][mapItemSlot];
    ground.Dur = 0;
    if (IsEquipment(item.Type)) {
        Byte& worn = WornSlotOf(slot, item.Type);
        // A worn piece is taken off before its slot is emptied; otherwise the worn slot would go
        // on naming an empty inventory slot.
        if (worn == invSlot) {
            worn = 0;
            SendWornSlots(slot);
        }
        ground.Dur = GetCharInvItemDur(slot, invSlot);
    }
    ground.Num = static_cast<Byte>(itemNum);
    ground.X = GetCharX(slot);
    ground.Y = GetCharY(slot);

    const std::string dropper = GetCharName(slot);
    const Long stack = GetCharInvItemVal(slot, invSlot);
    // Decides both the message and what stays behind: dropping 40 from a stack of 100 is a part
    // and leaves 60, dropping 100 is the whole stack and empties the slot.
    const bool partOfStack = item.Type == ItemTypeCurrency && amount < stack;
    if (partOfStack) {
        SendMapText(map,
                    dropper + " drops " + std::to_string(amount) + " " + ItemName(itemNum) + ".",
                    ColorLightYellow);
    } else if (item.Type == ItemTypeCurrency) {
        SendMapText(map,
                    dropper + " drops " + std::to_string(stack) + " " + ItemName(itemNum) + ".",
                    ColorLightYellow);
    } else if (IsEquipment(item.Type)) {
        SendMapText(map,
                    dropper + " drops a " + ItemName(itemNum) + " " + std::to_string(ground.Dur) +
                        "/" + std::to_string(item.Data1) + ".",
                    ColorLightYellow);
    } else {
        SendMapText(map, dropper + " drops a " + ItemName(itemNum) + ".", ColorLightYellow);
    }
    if (partOfStack) {
        SetCharInvItemVal(slot, invSlot, stack - amount);
        SendInventorySlot(slot, invSlot);
    } else {
        EmptyInventorySlot(slot, invSlot);
    }
    // The arguments are passed by value, so it does no harm that they come from the very record
    // SetMapItem writes. This call also stores the value and announces the item.
    SetMapItem(mapItemSlot, ground.Num, amount, ground.Dur, map, ground.X, ground.Y);
}

void ValidateWornSlots(int slot) {
    for (const int type : {ItemTypeWeapon, ItemTypeArmor, ItemTypeHelmet, ItemTypeShield}) {
        Byte& worn = WornSlotOf(slot, type);
        const int itemNum = CarriedItemAt(slot, worn);
        // A slot still naming an item of the right type is kept, even if it is another item than
        // before; a weapon slot naming a helmet becomes 0. Only the record changes here, and no
        // message goes to the client.
        if (worn > 0 && (itemNum == 0 || Items[itemNum].Type != type)) {
            worn = 0;
        }
    }
}

void HandleUseItem(int slot, Long invSlot) {
    if (invSlot < 1 || invSlot > ItemCount) {
        BootWithReason(slot, InvalidInvNum);
        return;
    }
    if (Accounts[slot].CharNum < 1 || Accounts[slot].CharNum > CharsPerAccount) {
        BootWithReason(slot, InvalidCharNum);
        return;
    }
    // An empty slot and a number that names no inventory slot both read as 0, so such a request
    // ends without effect.
    const int itemNum = CarriedItemAt(slot, invSlot);
    if (itemNum == 0) {
        return;
    }
    switch (Items[itemNum].Type) {
        case ItemTypeWeapon:
        case ItemTypeArmor:
        case ItemTypeHelmet:
        case ItemTypeShield:
            WearOrTakeOff(slot, invSlot, itemNum);
            break;
        case ItemTypePotionAddHP:
        case ItemTypePotionAddMP:
        case ItemTypePotionAddSP:
        case ItemTypePotionSubHP:
        case ItemTypePotionSubMP:
        case ItemTypePotionSubSP:
            DrinkPotion(slot, itemNum);
            break;
        case ItemTypeKey:
            TurnKey(slot, itemNum);
            break;
        case ItemTypeSpell:
            LearnFromScroll(slot, itemNum);
            break;
        default:
            break;  // currency and items of no type cannot be used
    }
}

void HandleMapGetItem(int slot) {
    PickUpMapItem(slot);
}

void HandleMapDropItem(int slot, Long invSlot, Long amount) {
    // Must come first, because the tests below read the inventory at this slot.
    if (!IsInventorySlot(invSlot)) {
        BootWithReason(slot, InvalidInvNum);
        return;
    }
    if (amount > GetCharInvItemVal(slot, invSlot)) {
        BootWithReason(slot, ItemAmountModification);
        return;
    }
    // A negative amount passes the comparison above. DropInventorySlot would take -5 for a part of
    // the stack and, by subtracting it, turn 10 into 15, so currency needs at least 1 here.
    if (IsCurrency(GetCharInvItemNum(slot, invSlot)) && amount <= 0) {
        BootWithReason(slot, ZeroCurrencyDrop);
        return;
    }
    DropInventorySlot(slot, invSlot, amount);
}
