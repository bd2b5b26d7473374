// The spell list and casting: cost, requirements, the cast stamp shared with melee, and the
// effect of each spell type on a player or a map NPC.
#include "server/logic/spells.h"

#include <cstdint>
#include <limits>
#include <string>

#include "common/ticks.h"
#include "server/connections/send_primitives.h"
#include "server/connections/server_messages.h"
#include "server/connections/slot_tests.h"
#include "server/logic/combat.h"
#include "server/logic/items.h"
#include "server/logic/map_transfer.h"
#include "server/world/slot_accessors.h"
#include "server/world/world.h"

namespace {

// Checks and carries out spell casts. InvokeSpell resolves the spell slot to a catalogue spell,
// tests mana, level and the time since the last strike, then hands over to CastGiveItem, CastOnNpc
// or CastOnPlayer. The last two read the caster's TargetSlot and report whether the cast went off;
// only then does InvokeSpell charge mana and set the stamp. CastGiveItem charges for itself and
// sets no stamp.
constexpr char CouldNotCast[] = "Could not cast spell!";

// Decides in CastOnPlayer whether the fight conditions apply and whether ApplyHarm or ApplyHelp
// runs. A new damaging type must be added here, or it would be handled as help.
bool IsHarmful(int type) {
    return type == SpellTypeSubHP || type == SpellTypeSubMP || type == SpellTypeSubSP;
}

// NPC vitals have no bound of their own here; the sum is only kept inside the field.
Long AddWithinLong(Long value, std::int64_t change) {
    // Added in 64 bits, so the sum itself cannot overflow before it is compared with the limits of
    // the field.
    const std::int64_t sum = std::int64_t{value} + change;
    if (sum > std::numeric_limits<Long>::max()) {
        return std::numeric_limits<Long>::max();
    }
    if (sum < std::numeric_limits<Long>::min()) {
        return std::numeric_limits<Long>::min();
    }
    return static_cast<Long>(sum);
}

void PayForCast(int slot, Long cost) {
    SetCharMP(slot, std::int64_t{GetCharMP(slot)} - cost);
    SendCharMP(slot);
}

// LastStrikeAt is the time InvokeSpell measures the cast gap from, so a cast delays the next one.
void TakeCastStamp(int slot) {
    Accounts[slot].LastStrikeAt = TickCount();
    Accounts[slot].JustCast = 1;
}

std::string TooWeakText(const std::string& name) {
    return "The spell was to weak to hurt " + name + "!";
}

// Data1 is the item number and Data2 goes along to AddInventoryItem. With no room for the item the
// cast ends before the map text and the payment, so it costs nothing.
void CastGiveItem(int caster, const SpellEntry& spell, Long cost) {
    if (PickInventorySlotFor(caster, spell.Data1) == 0) {
        SendSlotText(caster, "Your inventory is full!", ColorLightRed);
        return;
    }
    AddInventoryItem(caster, spell.Data1, spell.Data2);
    SendMapText(GetCharMap(caster), GetCharName(caster) + " casts " + spell.Name.Trimmed() + ".",
                ColorLightBlue);
    PayForCast(caster, cost);
}

// True when the cast went off (also when it was too weak to hurt).
bool CastOnNpc(int caster, const SpellEntry& spell) {
    const int map = GetCharMap(caster);
    // TargetSlot holds either a map NPC slot or a player slot, depending on TargetKind;
    // InvokeSpell has already made that choice.
    const int mapNpcSlot = Accounts[caster].TargetSlot;
    if (!IsMapNumber(map) || mapNpcSlot < 1 || mapNpcSlot > MapNpcSlotCount) {
        SendSlotText(caster, CouldNotCast, ColorLightRed);
        return false;
    }
    MapNpc& npc = MapNpcs[map][mapNpcSlot];
    // The number is range-checked first because the behaviour tests index the catalogue with it.
    // An empty slot, a shopkeeper and a friendly NPC are all refused.
    if (npc.Num < 1 || npc.Num > NpcCount || Npcs[npc.Num].Behavior == NpcBehaviorShopKeeper ||
        Npcs[npc.Num].Behavior == NpcBehaviorFriendly) {
        SendSlotText(caster, CouldNotCast, ColorLightRed);
        return false;
    }
    const NpcEntry& e = Npcs[npc.Num];
    const std::string npcName = e.Name.Trimmed();
    SendMapText(map,
                GetCharName(caster) + " casts " + spell.Name.Trimmed() + " on a " + npcName + ".",
                ColorLightBlue);
    switch (spell.Type) {
        case SpellTypeAddHP:
            npc.HP = AddWithinLong(npc.HP, spell.Data1);
            break;
        case SpellTypeSubHP: {
            // Each division drops its remainder: MAGI 42, Data1 10 and DEF 15 give 10 + 10 - 7 =
            // 13.
            const Long damage = GetCharMAGI(caster) / 4 + spell.Data1 - e.DEF / 2;
            // Zero or negative damage never reaches the strike, where it could not count as a hit.
            // The cast still counts and is paid for.
            if (damage < 1) {
                SendSlotText(caster, TooWeakText(npcName), ColorLightRed);
            } else {
                ResolveStrikeOnNpc(caster, mapNpcSlot, damage);
            }
            break;
        }
        case SpellTypeAddMP:
            npc.MP = AddWithinLong(npc.MP, spell.Data1);
            break;
        case SpellTypeSubMP:
            // Widened before the sign is changed, because the lowest Long has no positive
            // counterpart in its own width.
            npc.MP = AddWithinLong(npc.MP, -std::int64_t{spell.Data1});
            break;
        case SpellTypeAddSP:
            npc.SP = AddWithinLong(npc.SP, spell.Data1);
            break;
        case SpellTypeSubSP:
            npc.SP = AddWithinLong(npc.SP, -std::int64_t{spell.Data1});
            break;
        default:
            break;
    }
    return true;
}

// Players may fight each other with spells only from level 10, on a map that is not a safe
// zone, and never when either one holds an access level.
bool FightConditionsHold(int caster, int victim) {
    const int map = GetCharMap(caster);
    // Besides the rules above, the victim must be alive and on the caster's map. IsMapNumber
    // stands before Maps[map] to guard the index.
    return GetCharMap(victim) == map && GetCharHP(victim) >= 1 &&
           GetCharLevel(caster) >= PlayerFightLevel && GetCharLevel(victim) >= PlayerFightLevel &&
           IsMapNumber(map) && Maps[map].Moral == MapMoralNone &&
           GetCharAccess(caster) == AccessPlayer && GetCharAccess(victim) == AccessPlayer;
}

// A helping spell works on any player of the caster's map, in a fight or not.
void ApplyHelp(int victim, const SpellEntry& spell) {
    switch (spell.Type) {
        case SpellTypeAddHP:
            // The sum is formed in 64 bits and passed to the setter as such, so a large Data1
            // cannot overflow on the way.
            SetCharHP(victim, std::int64_t{GetCharHP(victim)} + spell.Data1);
            SendCharHP(victim);
            break;
        case SpellTypeAddMP:
            SetCharMP(victim, std::int64_t{GetCharMP(victim)} + spell.Data1);
            SendCharMP(victim);
            break;
        case SpellTypeAddSP:
            SetCharSP(victim, std::int64_t{GetCharSP(victim)} + spell.Data1);
            SendCharSP(victim);
            break;
        default:
            break;
    }
}

void ApplyHarm(int caster, int victim, const SpellEntry& spell) {
    switch (spell.Type) {
        case SpellTypeSubHP: {
            // As against an NPC, but the victim's whole armour value counts: MAGI 30, Data1 12 and
            // armour 9 give 7 + 12 - 9 = 10.
            const Long damage = GetCharMAGI(caster) / 4 + spell.Data1 - ComputeArmorValue(victim);
            if (damage < 1) {
                SendSlotText(caster, TooWeakText(GetCharName(victim)), ColorLightRed);
            } else {
                ResolvePlayerStrike(caster, victim, damage);
            }
            break;
        }
        case SpellTypeSubMP:
            // Mana and stamina drains ignore MAGI and armour and take exactly Data1; only the
            // health spell is weighed against defence.
            SetCharMP(victim, std::int64_t{GetCharMP(victim)} - spell.Data1);
            SendCharMP(victim);
            break;
        case SpellTypeSubSP:
            SetCharSP(victim, std::int64_t{GetCharSP(victim)} - spell.Data1);
            SendCharSP(victim);
            break;
        default:
            break;
    }
}

// True when the cast went off (also when it was too weak to hurt).
bool CastOnPlayer(int caster, const SpellEntry& spell) {
    const int victim = Accounts[caster].TargetSlot;
    // The target was stored earlier and may have left since, so the slot is tested before any of
    // its character data is read.
    if (!IsSlotInGame(victim)) {
        SendSlotText(caster, CouldNotCast, ColorLightRed);
        return false;
    }
    const bool harmful = IsHarmful(spell.Type);
    // Worked out for every spell but used only for harmful ones; a helping spell needs just the
    // same map and may target the caster.
    const bool fight = FightConditionsHold(caster, victim);
    // A harmful spell on oneself would make the caster its own killer.
    if (GetCharMap(victim) != GetCharMap(caster) || (harmful && (!fight || victim == caster))) {
        SendSlotText(caster, CouldNotCast, ColorLightRed);
        return false;
    }
    SendMapText(
        GetCharMap(caster),
        GetCharName(caster) + " casts " + spell.Name.Trimmed() + " on " + GetCharName(victim) + ".",
        ColorLightBlue);
    if (harmful) {
        ApplyHarm(caster, victim, spell);
    } else {
        ApplyHelp(victim, spell);
    }
    return true;
}

}  // namespace

int SpellLevelNeeded(int spellNum) {
    return Spells.Contains(spellNum) ? Spells[spellNum].LevelReq : 0;
}

// The cost is not stored but summed from the spell's own numbers: LevelReq 5 with Data1 20 and the
// others 0 costs 25. Changing a spell's strength therefore changes its price too.
Long SpellCost(int spellNum) {
    if (!Spells.Contains(spellNum)) {
        return 0;
    }
    const SpellEntry& spell = Spells[spellNum];
    return Long{spell.LevelReq} + spell.Data1 + spell.Data2 + spell.Data3;
}

// The checks run from slot to catalogue to mana, level and time, and the first that fails ends the
// cast. Mana and level failures are told to the player; the others return silently.
void InvokeSpell(int slot, Long spellSlot) {
    if (!IsSlotInGame(slot) || spellSlot < 1 || spellSlot > SpellSlotCount) {
        return;
    }
    const int spellNum = GetCharSpell(slot, static_cast<int>(spellSlot));
    if (!Spells.Contains(spellNum)) {
        return;
    }
    const SpellEntry& spell = Spells[spellNum];
    const Long cost = SpellCost(spellNum);
    if (GetCharMP(slot) < cost) {
        SendSlotText(slot, "Not enough mana points!", ColorLightRed);
        return;
    }
    if (GetCharLevel(slot) < spell.LevelReq) {
        SendSlotText(slot,
                     "You must be level " + std::to_string(spell.LevelReq) + " to cast this spell.",
                     ColorLightRed);
        return;
    }
    // Measured from the last strike or cast, whichever set LastStrikeAt, so a spell cannot follow
    // a recent one within CastGapMs.
    if (ElapsedMs(TickCount(), Accounts[slot].LastStrikeAt) <
        static_cast<std::uint32_t>(CastGapMs)) {
        return;
    }
    // A giving spell takes no cast stamp, so it may be cast again at once.
    if (spell.Type == SpellTypeGiveItem) {
        CastGiveItem(slot, spell, cost);
        return;
    }
    // Any target kind other than an NPC is taken as a player, and CastOnPlayer refuses a slot that
    // is not in the game.
    const bool cast = Accounts[slot].TargetKind == TargetKindNpc ? CastOnNpc(slot, spell)
                                                                 : CastOnPlayer(slot, spell);
    // A refused target costs neither mana nor waiting time. Payment follows the effect, so a mana
    // spell on oneself adds first and is charged afterwards.
    if (cast) {
        PayForCast(slot, cost);
        TakeCastStamp(slot);
    }
}

void HandleSpells(int slot) {
    SendSpellSlots(slot);
}

// Passes the number on unchecked; InvokeSpell tests its range before narrowing it to int.
void HandleCast(int slot, Long spellSlot) {
    InvokeSpell(slot, spellSlot);
}
