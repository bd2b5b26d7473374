// Close combat: strike gates, strength and protection with the wear of worn items, critical hits
// and blocks, the "attack" request, and the outcomes of hits on players and map NPCs.
#include "server/logic/combat.h"

#include <cmath>
#include <cstdint>
#include <string>

#include "common/ticks.h"
#include "server/connections/send_primitives.h"
#include "server/connections/server_messages.h"
#include "server/connections/slot_tests.h"
#include "server/logic/items.h"
#include "server/logic/map_transfer.h"
#include "server/logic/random_source.h"
#include "server/logic/stats.h"
#include "server/logic/vitals.h"
#include "server/world/slot_accessors.h"
#include "server/world/world.h"

namespace {

// Where a dead player comes back.
constexpr int RespawnMap = 1;
constexpr int RespawnX = 8;
constexpr int RespawnY = 6;
// At or below this durability a worn item warns that it is about to break.
constexpr int WornOutDur = 5;

std::string Number(Long value) {
    return std::to_string(value);
}

// Slots of map NPCs count from 1, so 0 is refused here.
bool IsNpcSlot(int mapNpcSlot) {
    return mapNpcSlot >= 1 && mapNpcSlot <= MapNpcSlotCount;
}

// A number outside the catalogue gives an empty name, which the hit texts take as "no weapon" and
// leave the weapon out.
std::string ItemName(int itemNum) {
    return Items.Contains(itemNum) ? Items[itemNum].Name.Trimmed() : std::string();
}

// The live NPC of that slot on the map of a player in the world; none otherwise.
MapNpc* LiveNpcBeside(int slot, int mapNpcSlot) {
    // The three tests guard the double index below; the map number in particular must be checked
    // before it picks a row of MapNpcs.
    if (!IsSlotInGame(slot) || !IsNpcSlot(mapNpcSlot) || !IsMapNumber(GetCharMap(slot))) {
        return nullptr;
    }
    MapNpc& npc = MapNpcs[GetCharMap(slot)][mapNpcSlot];
    // The pointer leads into the world's table, so changes made through it are changes to the live
    // NPC. A Num below 1 marks an empty slot.
    return npc.Num < 1 ? nullptr : &npc;
}

const NpcEntry& NpcOf(const MapNpc& npc) {
    return Npcs[npc.Num];
}

// The item the worn slot names, 0 when the slot names no carried item (also a slot number beyond
// the inventory, as an edited account file may hold).
int WornItem(int slot, int invSlot) {
    return invSlot >= 1 && invSlot <= InventorySize ? GetCharInvItemNum(slot, invSlot) : 0;
}

// The worn item's strength or protection for this strike; the item loses one point of
// durability and breaks at 0.
Long WearWornItem(int slot, int invSlot) {
    const int itemNum = WornItem(slot, invSlot);
    if (itemNum == 0) {
        return 0;
    }
    // The value is read before the wear, so the strike on which an item breaks still gets its full
    // strength or protection.
    const Long value = Items[itemNum].Data2;
    InventorySlot& carried = CurrentChar(slot).Inv[invSlot];
    // A durability of 6 falls to 5 and brings the warning; one of 1 falls to 0 and the item is
    // removed. The warning repeats on each strike from 5 down to 1.
    --carried.Dur;
    if (carried.Dur <= 0) {
        SendSlotText(slot, "Your " + ItemName(itemNum) + " has broken.", ColorLightYellow);
        RemoveInventoryItem(slot, itemNum, 0);
    } else if (carried.Dur <= WornOutDur) {
        SendSlotText(slot, "Your " + ItemName(itemNum) + " is about to break!", ColorLightYellow);
    }
    return value;
}

// One chance in two, then chance against a roll of 1 to 100.
bool RollAgainst(int invSlot, int stat, int level) {
    // With nothing in that worn slot there is no roll at all.
    if (invSlot == 0) {
        return false;
    }
    if (RandomBelow(2) != 1) {
        return false;
    }
    // The halves are cut down separately: a stat of 15 and level 7 give 7 + 3 = 10, so rolls of 1
    // to 10 succeed. With the coin toss before it, that is about one strike in twenty.
    const int chance = stat / 2 + level / 2;
    return chance >= RandomBelow(100) + 1;
}

// LastStrikeAt is set at the end of ResolvePlayerStrike and ResolveStrikeOnNpc, so one gap covers
// strikes on players and on NPCs alike.
bool StrikeGapPassed(int slot) {
    return PeriodPassed(TickCount(), Accounts[slot].LastStrikeAt, PlayerStrikeGapMs);
}

// The cell next to the attacker in the direction it faces holds (x, y).
bool FacesCell(int attacker, int x, int y) {
    // Y grows downwards, so up means y - 1. A direction outside the four known ones reaches no
    // cell.
    const int ax = GetCharX(attacker);
    const int ay = GetCharY(attacker);
    switch (GetCharDir(attacker)) {
        case DirUp:
            return x == ax && y == ay - 1;
        case DirDown:
            return x == ax && y == ay + 1;
        case DirLeft:
            return y == ay && x == ax - 1;
        case DirRight:
            return y == ay && x == ax + 1;
        default:
            return false;
    }
}

// True for the four direct neighbours; a diagonal cell and the same cell do not count. Unlike
// FacesCell it ignores which way anyone looks.
bool Adjacent(int x, int y, int otherX, int otherY) {
    return (x == otherX && (y + 1 == otherY || y - 1 == otherY)) ||
           (y == otherY && (x + 1 == otherX || x - 1 == otherX));
}

// What a critical hit adds to the strength: 1 plus a share r of half the strength.
Long CriticalBonus(Long base, double r) {
    // The halving is done in whole numbers before r is applied. A base of 9 with r = 0.5 gives 9 /
    // 2 = 4, then 2, and with the 1 a bonus of 3.
    return static_cast<Long>((base / 2) * r) + 1;
}

struct Killer {
    int slot = 0;  // the player who killed, 0 for an NPC
    // Ends the death line; for an NPC the text before it supplies the "a".
    std::string name;
};

// The dead player drops its worn items, loses experience, and comes back refilled on the
// respawn place.
void KillPlayer(int victim, const Killer& killer) {
    const std::string victimName = GetCharName(victim);
    BroadcastText(victimName +
                      (killer.slot > 0 ? " has been killed by " : " has been killed by a ") +
                      killer.name,
                  ColorLightRed);
    const CharacterRecord& worn = CurrentChar(victim);
    // Goes through the four worn slots by pointers to members. A field of 0 means that nothing is
    // worn there and is passed over.
    for (const Byte CharacterRecord::*field :
         {&CharacterRecord::WeaponSlot, &CharacterRecord::ArmorSlot, &CharacterRecord::HelmetSlot,
          &CharacterRecord::ShieldSlot}) {
        if (worn.*field > 0) {
            DropInventorySlot(victim, worn.*field, 0);
        }
    }
    CharacterRecord& c = CurrentChar(victim);
    // A player killer costs a tenth, an NPC a third, both rounded down: 95 points lose 9 or 31. A
    // victim with fewer than 10 points, or fewer than 3 against an NPC, loses nothing and takes
    // the branch below.
    const Long loss = killer.slot > 0 ? c.Exp / 10 : c.Exp / 3;
    if (loss > 0) {
        c.Exp -= loss;
        SendSlotText(victim, "You lost " + Number(loss) + " experience points.", ColorLightRed);
        if (killer.slot > 0) {
            // The killer gets exactly what the victim lost. The level is not looked at here;
            // ResolvePlayerStrike calls ApplyLevelGain once this function has returned.
            CurrentChar(killer.slot).Exp += loss;
            SendSlotText(
                killer.slot,
                "You got " + Number(loss) + " experience points for killing " + victimName + ".",
                ColorLightBlue);
        }
    } else {
        SendSlotText(victim, "You lost no experience points.", ColorLightRed);
        if (killer.slot > 0) {
            SendSlotText(killer.slot,
                         "You received no experience points from that weak insignificant player.",
                         ColorLightBlue);
        }
    }
    // The move comes after the drops, so the worn items are dropped while the victim still stands
    // where it died.
    MovePlayerToMap(victim, RespawnMap, RespawnX, RespawnY);
    // The three vitals are set to their full values before the sends below, which report the new
    // state.
    SetCharHP(victim, CharFullHP(victim));
    SetCharMP(victim, CharFullMP(victim));
    SetCharSP(victim, CharFullSP(victim));
    SendCharHP(victim);
    SendCharMP(victim);
    SendCharSP(victim);
}

// Adds the points and tells the player, but does not raise the level; the caller does that with
// ApplyLevelGain.
void GainExperience(int slot, Long amount, const std::string& text) {
    CurrentChar(slot).Exp += amount;
    SendSlotText(slot, text, ColorLightBlue);
}

// The partner a kill shares its experience with, 0 when none is in the world.
int PartnerInWorld(int slot) {
    // The range is tested on the Long before it is cast and used as a slot number, so a partner
    // field of 0 ends as "none".
    const Long partner = Accounts[slot].PartnerSlot;
    return partner >= 1 && partner <= SlotCount && IsSlotInGame(static_cast<int>(partner))
               ? static_cast<int>(partner)
               : 0;
}

// Settles one permitted strike: first the block, then the critical roll, then strength less
// protection. A blocked strike returns before any strength or protection is computed, so it wears
// no item.
void StrikePlayer(int attacker, int victim) {
    if (RollShieldBlock(victim)) {
        const std::string shieldName = ShieldName(victim);
        SendSlotText(attacker, GetCharName(victim) + "'s " + shieldName + " has blocked your hit!",
                     ColorLightCyan);
        SendSlotText(victim,
                     "Your " + shieldName + " has blocked " + GetCharName(attacker) + "'s hit!",
                     ColorLightCyan);
        return;
    }
    Long damage = 0;
    if (RollCriticalStrike(attacker)) {
        const Long base = ComputeMeleeDamage(attacker);
        // The steps stand in separate statements to fix their order: attacker's strength, random
        // share, victim's protection. Both Compute functions wear items and may send texts, and
        // C++ leaves the order open within one expression.
        const double r = RandomUnit();
        const Long protection = ComputeArmorValue(victim);
        // A base of 9, r = 0.5 and a protection of 4 give 9 + 3 - 4 = 8.
        damage = base + CriticalBonus(base, r) - protection;
        SendSlotText(attacker, "You feel a surge of energy upon swinging!", ColorLightCyan);
        SendSlotText(victim, GetCharName(attacker) + " swings with enormous might!",
                     ColorLightCyan);
    } else {
        const Long strength = ComputeMeleeDamage(attacker);
        damage = strength - ComputeArmorValue(victim);
    }
    // Protection may exceed strength, so the difference can be 0 or negative. By now the weapon
    // and the armour have already worn by a point.
    if (damage < 1) {
        SendSlotText(attacker, "Your attack does nothing.", ColorLightRed);
        return;
    }
    ResolvePlayerStrike(attacker, victim, damage);
}

void StrikeNpc(int attacker, int mapNpcSlot) {
    // The index needs no test here, because MayStrikeNpc has just accepted this attacker and slot.
    const NpcEntry& e = NpcOf(MapNpcs[GetCharMap(attacker)][mapNpcSlot]);
    // NPCs wear nothing, so half their DEF, rounded down, is the whole protection: a DEF of 7
    // takes 3 off the strike.
    const Long protection = e.DEF / 2;
    Long damage = 0;
    if (RollCriticalStrike(attacker)) {
        const Long base = ComputeMeleeDamage(attacker);
        damage = base + CriticalBonus(base, RandomUnit()) - protection;
        SendSlotText(attacker, "You feel a surge of energy upon swinging!", ColorLightCyan);
    } else {
        damage = ComputeMeleeDamage(attacker) - protection;
    }
    if (damage < 1) {
        SendSlotText(attacker, "Your attack does nothing.", ColorLightRed);
        return;
    }
    ResolveStrikeOnNpc(attacker, mapNpcSlot, damage);
}

}  // namespace

std::string ShieldName(int slot) {
    return ItemName(WornItem(slot, GetCharShieldSlot(slot)));
}

// Not a plain query: a call costs the worn weapon a point of durability and may break it, so call
// it once per strike. Half of STR counts, at least 1, plus the weapon's value: STR 11 with a
// weapon of 4 gives 5 + 4 = 9.
Long ComputeMeleeDamage(int slot) {
    if (!IsSlotInGame(slot)) {
        return 0;
    }
    const Long strength = GetCharSTR(slot) / 2;
    return (strength < 1 ? 1 : strength) + WearWornItem(slot, GetCharWeaponSlot(slot));
}

// Wears the armour and the helmet by a point each, so it too belongs to one strike. A fifth of DEF
// counts, rounded down: DEF 14 gives 2. The shield adds nothing here; it serves RollShieldBlock.
Long ComputeArmorValue(int slot) {
    if (!IsSlotInGame(slot)) {
        return 0;
    }
    Long protection = GetCharDEF(slot) / 5;
    protection += WearWornItem(slot, GetCharArmorSlot(slot));
    protection += WearWornItem(slot, GetCharHelmetSlot(slot));
    return protection;
}

// Needs a worn weapon, as RollAgainst fails for slot 0.
bool RollCriticalStrike(int slot) {
    return IsSlotInGame(slot) &&
           RollAgainst(GetCharWeaponSlot(slot), GetCharSTR(slot), GetCharLevel(slot));
}

bool RollShieldBlock(int slot) {
    return IsSlotInGame(slot) &&
           RollAgainst(GetCharShieldSlot(slot), GetCharDEF(slot), GetCharLevel(slot));
}

bool MayStrikePlayer(int attacker, int victim) {
    // These refusals are silent. HandleAttack asks about slot after slot, so a text here would
    // come for players the attacker is not even near.
    if (!IsSlotInGame(attacker) || !IsSlotInGame(victim) || GetCharHP(victim) <= 0 ||
        Accounts[victim].AwaitingMap == 1 || GetCharMap(attacker) != GetCharMap(victim) ||
        !StrikeGapPassed(attacker)) {
        return false;
    }
    // Facing is settled before the refusals that send texts, so those speak only of a player right
    // in front of the attacker.
    if (!FacesCell(attacker, GetCharX(victim), GetCharY(victim))) {
        return false;
    }
    if (GetCharAccess(attacker) > AccessModerator) {
        SendSlotText(attacker, "You cannot attack any player for thou art an admin!",
                     ColorLightBlue);
        return false;
    }
    if (GetCharAccess(victim) > AccessModerator) {
        SendSlotText(attacker, "You cannot attack " + GetCharName(victim) + "!", ColorLightRed);
        return false;
    }
    const int map = GetCharMap(attacker);
    // On a map whose moral is not MapMoralNone a victim is spared unless it carries the player
    // killer mark; a marked one may be struck there too.
    if (IsMapNumber(map) && Maps[map].Moral != MapMoralNone && GetCharPK(victim) != 1) {
        SendSlotText(attacker, "This is a safe zone!", ColorLightRed);
        return false;
    }
    if (GetCharLevel(attacker) < PlayerFightLevel) {
        SendSlotText(attacker, "You are below level 10, you cannot attack another player yet!",
                     ColorLightRed);
        return false;
    }
    if (GetCharLevel(victim) < PlayerFightLevel) {
        SendSlotText(attacker,
                     GetCharName(victim) + " is below level 10, you cannot attack this player yet!",
                     ColorLightRed);
        return false;
    }
    return true;
}

bool MayStrikeNpc(int attacker, int mapNpcSlot) {
    if (!IsSlotInGame(attacker) || !IsNpcSlot(mapNpcSlot) || !IsMapNumber(GetCharMap(attacker))) {
        return false;
    }
    const MapNpc& npc = MapNpcs[GetCharMap(attacker)][mapNpcSlot];
    // The strike gap is part of this test, so an attacker who strikes too soon is refused without
    // a text.
    if (npc.Num <= 0 || npc.HP <= 0 || !StrikeGapPassed(attacker)) {
        return false;
    }
    // As with players, the cell is tested before the refusal for friendly NPCs and shopkeepers,
    // which sends a text.
    if (!FacesCell(attacker, npc.X, npc.Y)) {
        return false;
    }
    const NpcEntry& e = NpcOf(npc);
    if (e.Behavior == NpcBehaviorFriendly || e.Behavior == NpcBehaviorShopKeeper) {
        SendSlotText(attacker, "You cannot attack a " + e.Name.Trimmed() + "!", ColorLightBlue);
        return false;
    }
    return true;
}

// Not a plain query: a call that finds the NPC ready starts its strike gap anew, even when the
// player then proves not to be adjacent. A second call within the gap returns false.
bool NpcMayStrikePlayer(int mapNpcSlot, int slot) {
    if (!IsSlotInGame(slot) || !IsNpcSlot(mapNpcSlot) || !IsMapNumber(GetCharMap(slot))) {
        return false;
    }
    MapNpc& npc = MapNpcs[GetCharMap(slot)][mapNpcSlot];
    if (npc.Num <= 0 || npc.HP <= 0) {
        return false;
    }
    // One reading of the clock serves both the test and the new LastStrikeAt.
    const std::int32_t now = TickCount();
    const bool ready = ElapsedMs(now, npc.LastStrikeAt) >= NpcStrikeGapMs;
    if (!ready || Accounts[slot].AwaitingMap == 1) {
        return false;
    }
    npc.LastStrikeAt = now;
    return Adjacent(npc.X, npc.Y, GetCharX(slot), GetCharY(slot));
}

// Carries out a hit whose damage is already worked out. The rules of who may strike whom belong to
// MayStrikePlayer; here just the slots and a negative damage are refused.
void ResolvePlayerStrike(int attacker, int victim, Long damage) {
    if (!IsSlotInGame(attacker) || !IsSlotInGame(victim) || damage < 0) {
        return;
    }
    const std::string weapon = ItemName(WornItem(attacker, GetCharWeaponSlot(attacker)));
    SendToMapExcept(attacker, GetCharMap(attacker), AttackMessage(attacker));
    const std::string attackerName = GetCharName(attacker);
    const std::string victimName = GetCharName(victim);
    const std::string points = " for " + Number(damage) + " hit points.";
    // Shared by both outcomes. It runs after the victim's HP is changed and, on a deadly hit,
    // before KillPlayer, so the hit lines come ahead of the death lines.
    auto sendHitTexts = [&] {
        SendSlotText(attacker,
                     "You hit " + victimName + (weapon.empty() ? "" : " with a " + weapon) + points,
                     ColorBrightWhite);
        SendSlotText(
            victim,
            attackerName + (weapon.empty() ? " hit you" : " hit you with a " + weapon) + points,
            ColorLightRed);
    };
    CharacterRecord& v = CurrentChar(victim);
    // Damage equal to the HP kills: with 10 HP left, 9 points leave 1 and 10 points are deadly.
    if (damage < v.HP) {
        v.HP -= damage;
        SendCharHP(victim);
        sendHitTexts();
    } else {
        v.HP = 0;
        sendHitTexts();
        KillPlayer(victim, {attacker, attackerName});
        // Has to follow KillPlayer, which hands the victim's lost experience to the attacker.
        ApplyLevelGain(attacker);
        AccountRecord& a = Accounts[attacker];
        // The attacker lets go of the dead victim. A player target with slot 0 stands for no
        // target.
        if (a.TargetKind == TargetKindPlayer && a.TargetSlot == victim) {
            a.TargetKind = TargetKindPlayer;
            a.TargetSlot = 0;
        }
        // Killing a marked player clears the victim's mark and leaves the killer's as it was.
        // Killing an unmarked one marks the killer, unless it is marked already.
        if (GetCharPK(victim) != 0) {
            SetCharPK(victim, 0);
            SendOwnStateToMap(victim);
            BroadcastText(victimName + " has paid the price for being a Player Killer!!!",
                          ColorLightRed);
        } else if (GetCharPK(attacker) == 0) {
            SetCharPK(attacker, 1);
            SendOwnStateToMap(attacker);
            BroadcastText(attackerName + " has been deemed a Player Killer!!!", ColorLightRed);
        }
    }
    Accounts[attacker].LastStrikeAt = TickCount();
}

void ResolveNpcStrike(int mapNpcSlot, int victim, Long damage) {
    // A negative damage counts like a missing NPC and ends the call. The map is the victim's, so
    // the NPC slot is looked up there.
    MapNpc* live = damage < 0 ? nullptr : LiveNpcBeside(victim, mapNpcSlot);
    if (live == nullptr) {
        return;
    }
    MapNpc& npc = *live;
    const int map = GetCharMap(victim);
    const std::string npcName = NpcOf(npc).Name.Trimmed();
    SendToMap(map, NpcAttackMessage(mapNpcSlot));
    const std::string text = "A " + npcName + " hit you for " + Number(damage) + " hit points.";
    CharacterRecord& v = CurrentChar(victim);
    if (damage < v.HP) {
        v.HP -= damage;
        SendCharHP(victim);
        SendSlotText(victim, text, ColorLightRed);
        return;
    }
    v.HP = 0;
    SendSlotText(victim, text, ColorLightRed);
    KillPlayer(victim, {0, npcName});
    // The NPC drops its target, since KillPlayer has moved the victim to the respawn place.
    npc.TargetSlot = 0;
    if (GetCharPK(victim) == 1) {
        SetCharPK(victim, 0);
        SendOwnStateToMap(victim);
    }
}

void ResolveStrikeOnNpc(int attacker, int mapNpcSlot, Long damage) {
    MapNpc* live = damage < 0 ? nullptr : LiveNpcBeside(attacker, mapNpcSlot);
    if (live == nullptr) {
        return;
    }
    MapNpc& npc = *live;
    const int map = GetCharMap(attacker);
    // Refers to the catalogue entry, not to the map slot, so its fields stay readable after
    // npc.Num is cleared below.
    const NpcEntry& e = NpcOf(npc);
    const std::string npcName = e.Name.Trimmed();
    const std::string weapon = ItemName(WornItem(attacker, GetCharWeaponSlot(attacker)));
    SendToMapExcept(attacker, map, AttackMessage(attacker));
    const std::string hit = "You hit a " + npcName + (weapon.empty() ? "" : " with a " + weapon) +
                            " for " + Number(damage) + " hit points";
    if (damage < npc.HP) {
        npc.HP -= damage;
        SendSlotText(attacker, hit + ".", ColorBrightWhite);
        const std::string saying = e.AttackSay.Trimmed();
        // The NPC speaks when it had no target before this hit, so the test must come before
        // TargetSlot is set.
        if (npc.TargetSlot == 0 && !saying.empty()) {
            SendSlotText(attacker, "A " + npcName + " says, '" + saying + "' to you.", ColorWhite);
        }
        npc.TargetSlot = static_cast<Integer>(attacker);
        if (e.Behavior == NpcBehaviorGuard) {
            // A guard calls its like: the NPCs on this map with the same Num, itself included,
            // turn on the attacker.
            for (MapNpc& kin : MapNpcs[map]) {
                if (kin.Num == npc.Num) {
                    kin.TargetSlot = static_cast<Integer>(attacker);
                }
            }
        }
    } else {
        SendSlotText(attacker, hit + ", killing it.", ColorLightRed);
        // STR 5 and DEF 4 give 5 * 4 * 2 = 40 points, or 20 each for a pair.
        const Long experience = static_cast<Long>(e.STR) * e.DEF * 2;
        const int partner = PartnerInWorld(attacker);
        // The attacker's own flag decides on halving. With no partner in the world the attacker
        // still gets half, and the other half goes to nobody.
        if (Accounts[attacker].Partnered != 0) {
            const std::string share =
                "You have gained " + Number(experience / 2) + " party experience points.";
            GainExperience(attacker, experience / 2, share);
            if (partner > 0) {
                GainExperience(partner, experience / 2, share);
            }
        } else {
            GainExperience(attacker, experience,
                           "You have gained " + Number(experience) + " experience points.");
        }
        const double r = RandomUnit();
        // The drop happens when DropChance * r stays below 1, about once in DropChance kills: with
        // 4, an r of 0.2 gives 0.8 and drops, while 0.3 gives 1.2 and does not. A chance of 0
        // passes this test for any r.
        if (static_cast<Long>(std::floor(e.DropChance * r)) + 1 == 1 && e.DropItem != 0) {
            DropMapItem(e.DropItem, e.DropItemValue, map, npc.X, npc.Y);
        }
        // Clearing Num empties the slot, and from here LiveNpcBeside and MayStrikeNpc refuse it.
        // DiedAt keeps the time of death.
        npc.Num = 0;
        npc.DiedAt = TickCount();
        npc.HP = 0;
        SendToMap(map, NpcDeadMessage(mapNpcSlot));
        // Levels are raised after the slot is cleared and the death has been sent to the map.
        ApplyLevelGain(attacker);
        if (Accounts[attacker].Partnered == 1 && partner > 0) {
            ApplyLevelGain(partner);
        }
        AccountRecord& a = Accounts[attacker];
        // NPC slots and player slots share the TargetSlot field, so the kind is compared too and
        // is set back to player along with slot 0.
        if (a.TargetKind == TargetKindNpc && a.TargetSlot == mapNpcSlot) {
            a.TargetKind = TargetKindPlayer;
            a.TargetSlot = 0;
        }
    }
    Accounts[attacker].LastStrikeAt = TickCount();
}

// One request makes at most one strike. Players are tried before NPCs, in slot order, and the
// first permitted one is taken. A player who is refused does not end the search, so an NPC may
// still be struck.
void HandleAttack(int slot) {
    for (int victim = 1; victim <= SlotCount; ++victim) {
        if (victim != slot && MayStrikePlayer(slot, victim)) {
            StrikePlayer(slot, victim);
            return;
        }
    }
    for (int mapNpcSlot = 1; mapNpcSlot <= MapNpcSlotCount; ++mapNpcSlot) {
        if (MayStrikeNpc(slot, mapNpcSlot)) {
            StrikeNpc(slot, mapNpcSlot);
            return;
        }
    }
}
