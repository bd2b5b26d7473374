// Accessors of the current character of a player slot, and short lookups over the tables.
#include "server/world/slot_accessors.h"

#include <algorithm>
#include <cctype>
#include <limits>

#include "server/connections/slot_tests.h"
#include "server/logic/vitals.h"

namespace {

// Reads and changes the current character of a player slot, and answers short searches over slots,
// inventories, spells and map items. The character accessors go through CurrentChar, so they
// follow the account's CharNum at the moment of the call. Setters take a 64-bit value and pass it
// through StoreIfFits or StoreVital, except for the map number, which has its own range test.
// Searches count from 1, which leaves 0 free to mean that nothing was found.
template <typename T>
bool StoreIfFits(T& field, std::int64_t value) {
    // The comparison is made in 64 bits, before the cast: 256 for a Byte field is refused here,
    // where a bare cast would turn it into 0.
    if (value < std::numeric_limits<T>::min() || value > std::numeric_limits<T>::max()) {
        return false;
    }
    field = static_cast<T>(value);
    return true;
}

// Clamps a vital into 0..full after storing it, as the vital setters do.
bool StoreVital(Long& field, std::int64_t value, Long full) {
    // Range comes before clamping. With a full value of 100, setting 120 stores 100 and setting -5
    // stores 0, but 3000000000 does not fit a Long, so the call returns false and the old value
    // stays.
    if (!StoreIfFits(field, value)) {
        return false;
    }
    if (field > full) {
        field = full;
    }
    // Testing the lower bound last means that even a negative full value ends as 0.
    if (field < 0) {
        field = 0;
    }
    return true;
}

std::string Upper(std::string_view text) {
    std::string out(text);
    // The lambda takes unsigned char because toupper is undefined for negative values, which a
    // plain char above 127 can be.
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return out;
}

}  // namespace

// Returns a reference into Accounts, so the setters change the record itself. Neither slot nor
// CharNum is tested here; both must be valid indexes. A reference kept across a change of CharNum
// still points to the earlier character.
CharacterRecord& CurrentChar(int slot) {
    AccountRecord& account = Accounts[slot];
    return account.Chars[account.CharNum];
}

std::string GetAccountLogin(int slot) {
    return Accounts[slot].Login.Trimmed();
}
std::string GetCharName(int slot) {
    return CurrentChar(slot).Name.Trimmed();
}
Byte GetCharClass(int slot) {
    return CurrentChar(slot).Class;
}
Integer GetCharSprite(int slot) {
    return CurrentChar(slot).Sprite;
}
Byte GetCharLevel(int slot) {
    return CurrentChar(slot).Level;
}
Long GetCharExp(int slot) {
    return CurrentChar(slot).Exp;
}
Byte GetCharAccess(int slot) {
    return CurrentChar(slot).Access;
}
Byte GetCharPK(int slot) {
    return CurrentChar(slot).PK;
}
Long GetCharHP(int slot) {
    return CurrentChar(slot).HP;
}
Long GetCharMP(int slot) {
    return CurrentChar(slot).MP;
}
Long GetCharSP(int slot) {
    return CurrentChar(slot).SP;
}
Byte GetCharSTR(int slot) {
    return CurrentChar(slot).STR;
}
Byte GetCharDEF(int slot) {
    return CurrentChar(slot).DEF;
}
Byte GetCharSPEED(int slot) {
    return CurrentChar(slot).SPEED;
}
Byte GetCharMAGI(int slot) {
    return CurrentChar(slot).MAGI;
}
Byte GetCharPOINTS(int slot) {
    return CurrentChar(slot).POINTS;
}
Integer GetCharMap(int slot) {
    return CurrentChar(slot).Map;
}
Byte GetCharX(int slot) {
    return CurrentChar(slot).X;
}
Byte GetCharY(int slot) {
    return CurrentChar(slot).Y;
}
Byte GetCharDir(int slot) {
    return CurrentChar(slot).Dir;
}
// Inventory positions run from 1 to InventorySize, and an item number of 0 marks an empty
// position. The caller keeps invSlot in range.
Byte GetCharInvItemNum(int slot, int invSlot) {
    return CurrentChar(slot).Inv[invSlot].Num;
}
Long GetCharInvItemVal(int slot, int invSlot) {
    return CurrentChar(slot).Inv[invSlot].Value;
}
Integer GetCharInvItemDur(int slot, int invSlot) {
    return CurrentChar(slot).Inv[invSlot].Dur;
}
Byte GetCharSpell(int slot, int spellSlot) {
    return CurrentChar(slot).Spell[spellSlot];
}
Byte GetCharArmorSlot(int slot) {
    return CurrentChar(slot).ArmorSlot;
}
Byte GetCharWeaponSlot(int slot) {
    return CurrentChar(slot).WeaponSlot;
}
Byte GetCharHelmetSlot(int slot) {
    return CurrentChar(slot).HelmetSlot;
}
Byte GetCharShieldSlot(int slot) {
    return CurrentChar(slot).ShieldSlot;
}

// As with the other plain setters, false means that the value did not fit the field and the old
// one was kept; nothing is clamped.
bool SetCharSprite(int slot, std::int64_t v) {
    return StoreIfFits(CurrentChar(slot).Sprite, v);
}
bool SetCharLevel(int slot, std::int64_t v) {
    return StoreIfFits(CurrentChar(slot).Level, v);
}
bool SetCharExp(int slot, std::int64_t v) {
    return StoreIfFits(CurrentChar(slot).Exp, v);
}
bool SetCharAccess(int slot, std::int64_t v) {
    return StoreIfFits(CurrentChar(slot).Access, v);
}
bool SetCharPK(int slot, std::int64_t v) {
    return StoreIfFits(CurrentChar(slot).PK, v);
}
// The upper limit is obtained anew on each call, so a stored value is held to a lowered maximum
// only when it is next set.
bool SetCharHP(int slot, std::int64_t v) {
    return StoreVital(CurrentChar(slot).HP, v, CharFullHP(slot));
}
bool SetCharMP(int slot, std::int64_t v) {
    return StoreVital(CurrentChar(slot).MP, v, CharFullMP(slot));
}
bool SetCharSP(int slot, std::int64_t v) {
    return StoreVital(CurrentChar(slot).SP, v, CharFullSP(slot));
}
bool SetCharSTR(int slot, std::int64_t v) {
    return StoreIfFits(CurrentChar(slot).STR, v);
}
bool SetCharDEF(int slot, std::int64_t v) {
    return StoreIfFits(CurrentChar(slot).DEF, v);
}
bool SetCharSPEED(int slot, std::int64_t v) {
    return StoreIfFits(CurrentChar(slot).SPEED, v);
}
bool SetCharMAGI(int slot, std::int64_t v) {
    return StoreIfFits(CurrentChar(slot).MAGI, v);
}
bool SetCharPOINTS(int slot, std::int64_t v) {
    return StoreIfFits(CurrentChar(slot).POINTS, v);
}

bool SetCharMap(int slot, std::int64_t value) {
    // A number outside 1 to MapCount leaves the character where it was, yet the result is still
    // true. The return value therefore does not tell whether the map changed.
    if (value >= 1 && value <= MapCount) {
        CurrentChar(slot).Map = static_cast<Integer>(value);
    }
    return true;
}

// The limit applied is the range of the field, not the size of a map.
bool SetCharX(int slot, std::int64_t v) {
    return StoreIfFits(CurrentChar(slot).X, v);
}
bool SetCharY(int slot, std::int64_t v) {
    return StoreIfFits(CurrentChar(slot).Y, v);
}
bool SetCharDir(int slot, std::int64_t v) {
    return StoreIfFits(CurrentChar(slot).Dir, v);
}

bool SetCharInvItemNum(int slot, int invSlot, std::int64_t v) {
    return StoreIfFits(CurrentChar(slot).Inv[invSlot].Num, v);
}
bool SetCharInvItemVal(int slot, int invSlot, std::int64_t v) {
    return StoreIfFits(CurrentChar(slot).Inv[invSlot].Value, v);
}
bool SetCharInvItemDur(int slot, int invSlot, std::int64_t v) {
    return StoreIfFits(CurrentChar(slot).Inv[invSlot].Dur, v);
}
bool SetCharSpell(int slot, int spellSlot, std::int64_t v) {
    return StoreIfFits(CurrentChar(slot).Spell[spellSlot], v);
}
bool SetCharArmorSlot(int slot, std::int64_t v) {
    return StoreIfFits(CurrentChar(slot).ArmorSlot, v);
}
bool SetCharWeaponSlot(int slot, std::int64_t v) {
    return StoreIfFits(CurrentChar(slot).WeaponSlot, v);
}
bool SetCharHelmetSlot(int slot, std::int64_t v) {
    return StoreIfFits(CurrentChar(slot).HelmetSlot, v);
}
bool SetCharShieldSlot(int slot, std::int64_t v) {
    return StoreIfFits(CurrentChar(slot).ShieldSlot, v);
}

std::string GetSlotIP(int slot) {
    return SlotRemoteAddress(slot);
}

std::string ClassNameOf(int classNum) {
    return Classes[classNum].Name.Trimmed();
}

// The lowest free slot wins; 0 means that all of them are connected.
int FirstFreeConnectionSlot() {
    for (int slot = 1; slot <= SlotCount; ++slot) {
        if (!IsSlotConnected(slot)) {
            return slot;
        }
    }
    return 0;
}

int CountPlayersInGame() {
    int count = 0;
    for (int slot = 1; slot <= SlotCount; ++slot) {
        // Counts slots in the game, a different test from the connection test used to find a free
        // slot.
        if (IsSlotInGame(slot)) {
            ++count;
        }
    }
    return count;
}

int FindPlayerByNamePrefix(std::string_view text) {
    // Both sides are put in upper case, so "bo" finds "Bob". If Bob is in slot 2 and Boris in slot
    // 5, the answer is 2. Blank text becomes an empty prefix, which matches the first player in
    // the game.
    const std::string wanted = Upper(TrimBlanks(text));
    for (int slot = 1; slot <= SlotCount; ++slot) {
        if (!IsSlotInGame(slot)) {
            continue;
        }
        const std::string name = GetCharName(slot);
        if (name.size() >= wanted.size() && Upper(name.substr(0, wanted.size())) == wanted) {
            return slot;
        }
    }
    return 0;
}

int PickInventorySlotFor(int slot, int itemNum) {
    if (!IsSlotInGame(slot) || itemNum < 1 || itemNum > ItemCount) {
        return 0;
    }
    // Currency joins the stack already carried, so this search must come before the one for an
    // empty position. It also lets a full inventory still accept more of a currency it holds.
    if (Items[itemNum].Type == ItemTypeCurrency) {
        for (int i = 1; i <= InventorySize; ++i) {
            if (GetCharInvItemNum(slot, i) == itemNum) {
                return i;
            }
        }
    }
    // Other items take a fresh position even when the same item is already carried.
    for (int i = 1; i <= InventorySize; ++i) {
        if (GetCharInvItemNum(slot, i) == 0) {
            return i;
        }
    }
    return 0;
}

Long CountCarriedItem(int slot, int itemNum) {
    if (!IsSlotInGame(slot) || itemNum < 1 || itemNum > ItemCount) {
        return 0;
    }
    for (int i = 1; i <= InventorySize; ++i) {
        if (GetCharInvItemNum(slot, i) == itemNum) {
            // The search ends at the first match. Currency gives the amount in that stack, while
            // any other item gives 1 however many positions hold it: three equal swords still
            // count as 1.
            return Items[itemNum].Type == ItemTypeCurrency ? GetCharInvItemVal(slot, i) : 1;
        }
    }
    return 0;
}

int FirstFreeSpellSlot(int slot) {
    for (int i = 1; i <= SpellSlotCount; ++i) {
        // Spell number 0 marks an unused position, and a result of 0 means that the spell list is
        // full.
        if (GetCharSpell(slot, i) == 0) {
            return i;
        }
    }
    return 0;
}

bool KnowsSpell(int slot, int spellNum) {
    for (int i = 1; i <= SpellSlotCount; ++i) {
        // A spellNum of 0 would match an unused position and return true, so pass a real spell
        // number.
        if (GetCharSpell(slot, i) == spellNum) {
            return true;
        }
    }
    return false;
}

int FirstFreeMapItemSlot(int map) {
    // The map number is tested before it is used as an index into MapItems; a bad one gives the
    // same 0 as a map with no free position.
    if (map < 1 || map > MapCount) {
        return 0;
    }
    for (int i = 1; i <= MapItemSlotCount; ++i) {
        if (MapItems[map][i].Num == 0) {
            return i;
        }
    }
    return 0;
}
