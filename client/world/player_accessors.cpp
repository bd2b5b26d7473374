// Field readers and writers of the known players.
#include "client/world/player_accessors.h"

#include "common/number_text.h"

namespace {

// Gives the rest of the client checked access to KnownPlayers. Writers take 64-bit values and pass
// them through StoreIfFits, which changes the field only when the value fits its type; the vital
// writers add a cap through StoreVital. Only width is checked, not whether a value makes sense in
// the game, and the caller learns of a refusal from the returned bool.
template <typename T>
bool StoreIfFits(T& field, std::int64_t value) {
    // The result is empty when the value does not fit: 300 for a one-byte field is refused rather
    // than wrapped to 44.
    const auto fitted = FitToWidth<T>(value);
    if (fitted) {
        field = *fitted;
    }
    return fitted.has_value();
}

// With a maximum of 50, a value of 80 is stored as 50 and still returns true, while -5 stays -5. A
// value too wide for the field is refused, not capped.
bool StoreVital(Long& field, std::int64_t value, Long maximum) {
    if (!StoreIfFits(field, value)) {
        return false;
    }
    // Compared after storing, when the value is known to fit a Long.
    if (field > maximum) {
        field = maximum;
    }
    return true;
}

}  // namespace

// Check this before using LocalPlayerIndex as an index: its starting value 0 lies outside the
// table and would throw.
bool LocalPlayerKnown() {
    return LocalPlayerIndex >= 1 && LocalPlayerIndex <= SlotCount;
}

// An empty result means the slot is not in use, the same test that PlayerInUse makes.
std::string ReadPlayerName(int index) {
    return KnownPlayers[index].Name.Trimmed();
}
Integer ReadPlayerSprite(int index) {
    return KnownPlayers[index].Sprite;
}
Byte ReadPlayerAccess(int index) {
    return KnownPlayers[index].Access;
}
Byte ReadPlayerPK(int index) {
    return KnownPlayers[index].PK;
}
Long ReadPlayerHP(int index) {
    return KnownPlayers[index].HP;
}
Long ReadPlayerMP(int index) {
    return KnownPlayers[index].MP;
}
Long ReadPlayerSP(int index) {
    return KnownPlayers[index].SP;
}
// The three maxima have readers but no writers here; the vital writers below use them as caps.
Long ReadPlayerMaxHP(int index) {
    return KnownPlayers[index].MaxHP;
}
Long ReadPlayerMaxMP(int index) {
    return KnownPlayers[index].MaxMP;
}
Long ReadPlayerMaxSP(int index) {
    return KnownPlayers[index].MaxSP;
}
Integer ReadPlayerMap(int index) {
    return KnownPlayers[index].Map;
}
Byte ReadPlayerX(int index) {
    return KnownPlayers[index].X;
}
Byte ReadPlayerY(int index) {
    return KnownPlayers[index].Y;
}
Byte ReadPlayerDir(int index) {
    return KnownPlayers[index].Dir;
}
// Both numbers are checked by their tables, so a slot of 0 throws just as a player index of 0
// does.
Byte ReadPlayerInvItemNum(int index, int invSlot) {
    return KnownPlayers[index].Inv[invSlot].Num;
}
Long ReadPlayerInvItemVal(int index, int invSlot) {
    return KnownPlayers[index].Inv[invSlot].Value;
}
Byte ReadPlayerArmorSlot(int index) {
    return KnownPlayers[index].ArmorSlot;
}
Byte ReadPlayerWeaponSlot(int index) {
    return KnownPlayers[index].WeaponSlot;
}
Byte ReadPlayerHelmetSlot(int index) {
    return KnownPlayers[index].HelmetSlot;
}
Byte ReadPlayerShieldSlot(int index) {
    return KnownPlayers[index].ShieldSlot;
}

// Returns nothing because a long name is cut rather than refused. Writing a blank name marks the
// slot as unused.
void WritePlayerName(int index, std::string_view name) {
    KnownPlayers[index].Name = name;
}
bool WritePlayerSprite(int index, std::int64_t value) {
    return StoreIfFits(KnownPlayers[index].Sprite, value);
}
bool WritePlayerAccess(int index, std::int64_t value) {
    return StoreIfFits(KnownPlayers[index].Access, value);
}
bool WritePlayerPK(int index, std::int64_t value) {
    return StoreIfFits(KnownPlayers[index].PK, value);
}
// The cap is the maximum held at this moment, so a new maximum must be stored first: while MaxHP
// is still 0, any positive HP becomes 0. Lowering the maximum later does not cut HP by itself.
bool WritePlayerHP(int index, std::int64_t value) {
    KnownPlayer& player = KnownPlayers[index];
    return StoreVital(player.HP, value, player.MaxHP);
}
bool WritePlayerMP(int index, std::int64_t value) {
    KnownPlayer& player = KnownPlayers[index];
    return StoreVital(player.MP, value, player.MaxMP);
}
bool WritePlayerSP(int index, std::int64_t value) {
    KnownPlayer& player = KnownPlayers[index];
    return StoreVital(player.SP, value, player.MaxSP);
}
bool WritePlayerSTR(int index, std::int64_t value) {
    return StoreIfFits(KnownPlayers[index].STR, value);
}
bool WritePlayerDEF(int index, std::int64_t value) {
    return StoreIfFits(KnownPlayers[index].DEF, value);
}
bool WritePlayerSPEED(int index, std::int64_t value) {
    return StoreIfFits(KnownPlayers[index].SPEED, value);
}
bool WritePlayerMAGI(int index, std::int64_t value) {
    return StoreIfFits(KnownPlayers[index].MAGI, value);
}
// 0 is a valid value here and means the player is on no map this client knows.
bool WritePlayerMap(int index, std::int64_t value) {
    return StoreIfFits(KnownPlayers[index].Map, value);
}
// The position is not compared with the map's size; any number that fits is kept.
bool WritePlayerX(int index, std::int64_t value) {
    return StoreIfFits(KnownPlayers[index].X, value);
}
bool WritePlayerY(int index, std::int64_t value) {
    return StoreIfFits(KnownPlayers[index].Y, value);
}
// Values beyond the four directions are kept too if they fit; StartSlideIntoCell gives such a
// direction no slide.
bool WritePlayerDir(int index, std::int64_t value) {
    return StoreIfFits(KnownPlayers[index].Dir, value);
}
// An inventory slot's number, value and durability are written one by one, so a refusal of one
// leaves the others as already written.
bool WritePlayerInvItemNum(int index, int invSlot, std::int64_t value) {
    return StoreIfFits(KnownPlayers[index].Inv[invSlot].Num, value);
}
bool WritePlayerInvItemVal(int index, int invSlot, std::int64_t value) {
    return StoreIfFits(KnownPlayers[index].Inv[invSlot].Value, value);
}
bool WritePlayerInvItemDur(int index, int invSlot, std::int64_t value) {
    return StoreIfFits(KnownPlayers[index].Inv[invSlot].Dur, value);
}
bool WritePlayerArmorSlot(int index, std::int64_t value) {
    return StoreIfFits(KnownPlayers[index].ArmorSlot, value);
}
bool WritePlayerWeaponSlot(int index, std::int64_t value) {
    return StoreIfFits(KnownPlayers[index].WeaponSlot, value);
}
bool WritePlayerHelmetSlot(int index, std::int64_t value) {
    return StoreIfFits(KnownPlayers[index].HelmetSlot, value);
}
bool WritePlayerShieldSlot(int index, std::int64_t value) {
    return StoreIfFits(KnownPlayers[index].ShieldSlot, value);
}
