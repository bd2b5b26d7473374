// Spells: the spell list, the cost and the checks of a cast and their order, the cast gap shared
// with melee, each spell type on players and NPCs, the fight conditions and the giving spells.
#include "server/logic/spells.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "server/logic/dispatcher.h"
#include "server/logic/vitals.h"
#include "server/support/npc_world.h"

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Each value serves both as the spell's number and as the slot in which Ann knows it, so one name
// works for Define and for Cast.
enum SpellNumber { Heal = 1, Drain = 2, Bolt = 3, Fatigue = 4, Focus = 5, Haste = 6, Gold = 7 };

// Fixture with two players and one NPC on map 5. The helpers write targets and vitals straight
// into the world tables, while casts go through the dispatcher, so request parsing is tested along
// with the spell rules.
class SpellCasting : public NpcWorldTest {
  protected:
    SpellCasting() {
        // The table is reset before the definitions, which would otherwise be lost.
        ResetSpellTable();
        Define(Heal, "Heal", SpellTypeAddHP, 0, 10);
        Define(Drain, "Drain", SpellTypeSubMP, 0, 10);
        Define(Bolt, "Bolt", SpellTypeSubHP, 0, 3);
        Define(Fatigue, "Fatigue", SpellTypeSubSP, 0, 10);
        Define(Focus, "Focus", SpellTypeAddMP, 0, 10);
        Define(Haste, "Haste", SpellTypeAddSP, 0, 10);
        // For a giving spell the first data field is the item number and the second the amount: 12
        // names the Coins below, 10 of them per cast. The cost is 1 + 12 + 10.
        Define(Gold, "Gold", SpellTypeGiveItem, 1, 12, 10);  // costs 23
        Items[12].Name = "Coins";
        // The currency type is what lets two casts join into one stack of 20 later on.
        Items[12].Type = ItemTypeCurrency;
        // The class lifts every full vital well above what the tests spend.
        Classes[0].STR = Classes[0].SPEED = Classes[0].MAGI = 100;
        // Ann (slot 1) and Bob (slot 2) stand on map 5, which is not a safe zone, both able to
        // fight; Ann knows every spell, in the slot of its number.
        Mage(1, "Ann", 12);
        Mage(2, "Bob", 12);
        for (int spell = Heal; spell <= Gold; ++spell) {
            CurrentChar(1).Spell[spell] = static_cast<Byte>(spell);
        }
        // The NPC tests count on this Bat having 18 HP and taking 9 / 2 = 4 off a bolt.
        Catalogue(1, "Bat", 2, 9);
        LiveNpc(5, 1, 1, 7, 7);
    }

    // The values are narrowed by casts without a check, so levelReq has to stay within 0 to 255
    // and the data within 16 bits.
    void Define(int num, const std::string& name, int type, int levelReq, int d1, int d2 = 0,
                int d3 = 0) {
        SpellEntry& s = Spells[num];
        s.Name = name;
        s.Type = static_cast<Byte>(type);
        s.LevelReq = static_cast<Byte>(levelReq);
        s.Data1 = static_cast<Integer>(d1);
        s.Data2 = static_cast<Integer>(d2);
        s.Data3 = static_cast<Integer>(d3);
    }

    // 100 of each vital at hand, of a full value of more than 200; no stats of its own.
    void Mage(int slot, const std::string& name, int level) {
        Stand(slot, name, 5, slot, 1);
        CharacterRecord& c = CurrentChar(slot);
        c.Level = static_cast<Byte>(level);
        // The full values are well above 100, so a spell can raise a vital by its whole power. The
        // MP amounts the tests expect, such as 90 after a spell costing 10, count down from this
        // 100.
        c.HP = c.MP = c.SP = 100;
    }

    // The full value stands first and the current one second. It is worked out at the time of the
    // call and depends on MAGI, so a test has to set MAGI before it builds this message.
    std::string CasterMP(Long mp) {
        return Msg("PLAYERMP", {std::to_string(CharFullMP(1)), std::to_string(mp)});
    }

    // Kind and slot belong together, since the same slot number can mean a player or an NPC. Slot
    // 0 means that no target is chosen.
    void AimAtPlayer(int slot, int target) {
        Accounts[slot].TargetKind = TargetKindPlayer;
        Accounts[slot].TargetSlot = static_cast<Byte>(target);
    }
    void AimAtNpc(int slot, int npcSlot) {
        Accounts[slot].TargetKind = TargetKindNpc;
        Accounts[slot].TargetSlot = static_cast<Byte>(npcSlot);
    }

    // Takes text so that tests can send slots that are no number. The field is the caster's spell
    // slot, not the spell's number.
    void Cast(int slot, const std::string& spellSlot) {
        DispatchRequest(slot, Request("cast", {spellSlot}));
    }
    void Cast(int slot, int spellSlot) { Cast(slot, std::to_string(spellSlot)); }

    std::string MapText(const std::string& text) {
        return Msg("MAPMSG", {text, std::to_string(ColorLightBlue)});
    }
    std::string Refusal(const std::string& text) { return Text(text, ColorLightRed); }

    // The caster paid nothing and took no stamp.
    void ExpectNothingTaken(int slot) {
        // Compares with the starting state of Mage, so a test that lowered MP has to put it back
        // to 100 before calling this.
        EXPECT_EQ(GetCharMP(slot), 100);
        EXPECT_EQ(Accounts[slot].JustCast, 0);
        EXPECT_EQ(Accounts[slot].LastStrikeAt, 0);
    }
    void ExpectCastTaken(int slot, Long mp) {
        EXPECT_EQ(GetCharMP(slot), mp);
        EXPECT_EQ(Accounts[slot].JustCast, 1);
        // The stamp must equal the current tick, so this has to run before the test moves now_ on.
        // Melee uses the same field, which is how the two share one gap.
        EXPECT_EQ(Accounts[slot].LastStrikeAt, now_);
    }
};

TEST_F(SpellCasting, SpellsRequestSendsTheNumberOfEachOfTheTwentySlots) {
    DispatchRequest(1, Request("spells"));
    // The message always carries all the slots, with "0" for an empty one. Slots count from 1 and
    // this list from 0, hence the spell - 1 below.
    Fields numbers(SpellSlotCount, "0");
    for (int spell = Heal; spell <= Gold; ++spell) {
        numbers[spell - 1] = std::to_string(spell);
    }
    EXPECT_THAT(transport_.Take(1), ElementsAre(Msg("SPELLS", numbers)));
}

TEST_F(SpellCasting, CostIsTheLevelAskedForPlusTheThreeDataFields) {
    Define(8, "Spark", SpellTypeSubHP, 5, 10, 0, 0);
    Define(9, "Purse", SpellTypeGiveItem, 1, 12, 100);
    // Negative data lowers the cost: 2 - 7 + 3 + 4 = 2.
    Define(10, "Odd", SpellTypeAddHP, 2, -7, 3, 4);
    EXPECT_EQ(SpellCost(8), 15);
    EXPECT_EQ(SpellCost(9), 113);
    EXPECT_EQ(SpellCost(10), 2);
    EXPECT_EQ(SpellLevelNeeded(8), 5);
    // 0 is the number an empty spell slot holds, and asking for its level must give 0.
    EXPECT_EQ(SpellLevelNeeded(0), 0);
}

TEST_F(SpellCasting, ManaIsCheckedBeforeTheLevelAndBothRefuseWithoutPaying) {
    Define(Heal, "Heal", SpellTypeAddHP, 5, 10);  // costs 15
    AimAtPlayer(1, 2);
    CurrentChar(1).Level = 4;
    // One point short of the cost while the level is too low as well. Only the mana message may
    // appear, which proves the order of the two checks.
    CurrentChar(1).MP = 14;
    Cast(1, Heal);
    EXPECT_THAT(transport_.Take(1), ElementsAre(Refusal("Not enough mana points!")));
    // Enough mana lets the cast reach the level check, and ExpectNothingTaken below needs the full
    // 100.
    CurrentChar(1).MP = 100;
    Cast(1, Heal);
    EXPECT_THAT(transport_.Take(1),
                ElementsAre(Refusal("You must be level 5 to cast this spell.")));
    ExpectNothingTaken(1);
    CurrentChar(1).Level = 5;
    Cast(1, Heal);
    ExpectCastTaken(1, 85);
}

TEST_F(SpellCasting, SlotsOutsideTheListOrEmptyAreIgnoredSilently) {
    AimAtPlayer(1, 2);
    CurrentChar(1).Spell[20] = 0;
    // "0", "21" and "-1" lie outside slots 1 to 20, "20" is the slot emptied above, and "abc"
    // reads as 0. None of them earns even a refusal text.
    for (const char* spellSlot : {"0", "21", "-1", "20", "abc"}) {
        Cast(1, spellSlot);
        EXPECT_THAT(transport_.Take(1), IsEmpty()) << spellSlot;
    }
    ExpectNothingTaken(1);
}

TEST_F(SpellCasting, NoCastWithinASecondOfTheLastStrikeOrCast) {
    AimAtPlayer(1, 2);
    Cast(1, Heal);
    ExpectCastTaken(1, 90);
    TakeAll();
    // 600 ms after the stamp the cast is dropped without a message. The dropped attempt must not
    // renew the stamp, or the cast 400 ms later would fail too.
    now_ += 600;
    Cast(1, Heal);
    EXPECT_THAT(transport_.Take(1), IsEmpty());
    EXPECT_EQ(GetCharMP(1), 90);
    now_ += 400;  // a full second: allowed again
    Cast(1, Heal);
    EXPECT_EQ(GetCharMP(1), 80);

    // The stamp is set ahead of the clock and the clock then moves past it: 1000 - 700 leaves 300
    // ms since the strike.
    Accounts[1].LastStrikeAt = now_ + 700;  // a melee strike 300 ms ago
    now_ += 1000;
    Cast(1, Heal);
    EXPECT_EQ(GetCharMP(1), 80);
}

// The gap is measured on the wrapping tick: a caster who never struck may cast once the tick has
// turned negative, and a second across the wrap is a second.
TEST_F(SpellCasting, TheCastGapHoldsAcrossTheTickWrap) {
    AimAtPlayer(1, 2);
    // The stamp is still 0 here. A plain signed test such as now < stamp + 1000 would hold for the
    // whole negative half of the tick and block the caster; the wrapped distance is over two
    // billion milliseconds.
    now_ = std::numeric_limits<std::int32_t>::min() + 1000;  // the tick wrapped a second ago
    Cast(1, Heal);
    ExpectCastTaken(1, 90);

    // 400 ticks lead from here to the lowest value and 200 more to the next setting, which makes
    // 600. The later step of 400 completes exactly 1000.
    now_ = std::numeric_limits<std::int32_t>::max() - 399;
    Accounts[1].LastStrikeAt = now_;
    now_ = std::numeric_limits<std::int32_t>::min() + 200;  // 600 ms later
    Cast(1, Heal);
    EXPECT_EQ(GetCharMP(1), 90);
    now_ += 400;
    Cast(1, Heal);
    EXPECT_EQ(GetCharMP(1), 80);
    EXPECT_EQ(Accounts[1].LastStrikeAt, now_);
}

TEST_F(SpellCasting, HelpingSpellsRaiseTheTargetsVitalUpToFull) {
    struct Case {
        int spell;
        Long CharacterRecord::*vital;
        Long (*full)(int slot);
        const char* message;
    };
    // Each row ties a spell to the vital it raises, to the function giving that vital's full value
    // and to the message reporting it.
    for (const Case& c : {Case{Heal, &CharacterRecord::HP, CharFullHP, "PLAYERHP"},
                          Case{Focus, &CharacterRecord::MP, CharFullMP, "PLAYERMP"},
                          Case{Haste, &CharacterRecord::SP, CharFullSP, "PLAYERSP"}}) {
        SCOPED_TRACE(c.message);
        CurrentChar(1).MP = 100;
        const Long full = c.full(2);
        // Five below full while the spell adds ten, so the result shows the cap rather than the
        // sum.
        CurrentChar(2).*c.vital = full - 5;
        // The clock stands still in this loop, so the stamp of the previous row is cleared to keep
        // the gap from blocking this cast.
        Accounts[1].LastStrikeAt = 0;
        AimAtPlayer(1, 2);
        Cast(1, c.spell);
        EXPECT_EQ(CurrentChar(2).*c.vital, full);
        const std::string cast = "Ann casts " + Spells[c.spell].Name.Trimmed() + " on Bob.";
        const std::string number = std::to_string(full);
        EXPECT_THAT(transport_.Take(2),
                    ElementsAre(MapText(cast), Msg(c.message, {number, number})));
        // The change of Bob's vital goes to Bob alone. Ann sees the map text and her own payment,
        // sent in that order.
        EXPECT_THAT(transport_.Take(1), ElementsAre(MapText(cast), CasterMP(90)));
        ExpectCastTaken(1, 90);
    }
}

TEST_F(SpellCasting, HealingOneselfWorksWhereNoFightIsAllowed) {
    // Level 3, a safe zone and oneself as target would each stop a harmful spell, as the cases of
    // the next test show.
    CurrentChar(1).Level = 3;
    Maps[1].Moral = MapMoralSafeZone;
    CurrentChar(1).Map = 1;
    CurrentChar(1).HP = 50;
    AimAtPlayer(1, 1);
    Cast(1, Heal);
    EXPECT_EQ(GetCharHP(1), 60);
    // Ann is caster and target at once, so she gets both the target's HP message and the caster's
    // MP message.
    EXPECT_THAT(NamesOf(transport_.Take(1)), ElementsAre("MAPMSG", "PLAYERHP", "PLAYERMP"));
}

TEST_F(SpellCasting, HarmfulSpellsNeedTheFightConditions) {
    struct Case {
        const char* name;
        void (*arrange)();
    };
    // Each row breaks a single condition of a setup in which the cast would otherwise succeed. The
    // lambdas capture nothing and act on the global tables, so they fit a plain function pointer.
    const Case cases[] = {
        {"caster below level 10", [] { CurrentChar(1).Level = 9; }},
        {"target below level 10", [] { CurrentChar(2).Level = 9; }},
        {"safe zone", [] { Maps[5].Moral = MapMoralSafeZone; }},
        {"caster holds an access level", [] { CurrentChar(1).Access = AccessModerator; }},
        {"target holds an access level", [] { CurrentChar(2).Access = AccessModerator; }},
        {"target dead", [] { CurrentChar(2).HP = 0; }},
        {"target on another map", [] { CurrentChar(2).Map = 6; }},
        {"target left the world", [] { Accounts[2].InGame = false; }},
        {"no target chosen", [] { Accounts[1].TargetSlot = 0; }},
        {"oneself", [] { Accounts[1].TargetSlot = 1; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Rebuilding both players and the map's moral undoes the previous row; otherwise broken
        // conditions would pile up and hide which one caused the refusal.
        Mage(1, "Ann", 12);
        Mage(2, "Bob", 12);
        Maps[5].Moral = MapMoralNone;
        AimAtPlayer(1, 2);
        c.arrange();
        // Three casts on the same tick must give three refusals. That works only because a refused
        // cast takes no stamp; with one, the second and third would be dropped silently.
        for (int spell : {Bolt, Drain, Fatigue}) {
            Cast(1, spell);
        }
        EXPECT_THAT(transport_.Take(1),
                    ElementsAre(Refusal("Could not cast spell!"), Refusal("Could not cast spell!"),
                                Refusal("Could not cast spell!")));
        EXPECT_THAT(transport_.Take(2), IsEmpty());
        ExpectNothingTaken(1);
        // The name is a C string, so it is compared through std::string; == on the pointers would
        // compare addresses.
        EXPECT_EQ(CurrentChar(2).HP, c.name == std::string("target dead") ? 0 : 100);
    }
}

TEST_F(SpellCasting, HelpingSpellsNeedATargetOnTheCastersMap) {
    // Target 0 is no target at all, and target 2 is Bob after he has been moved to map 6.
    for (int target : {0, 2}) {
        AimAtPlayer(1, target);
        CurrentChar(2).Map = 6;
        Cast(1, Heal);
        EXPECT_THAT(transport_.Take(1), ElementsAre(Refusal("Could not cast spell!")));
    }
    ExpectNothingTaken(1);
}

TEST_F(SpellCasting, BoltHurtsAPlayerByMagicPlusPowerLessArmour) {
    Items[2].Name = "Mail";
    Items[2].Type = ItemTypeArmor;
    Items[2].Data2 = 3;
    CharacterRecord& bob = CurrentChar(2);
    bob.Inv[1] = InventorySlot{2, 0, 40};
    // The armour slot holds an index into the pack, here entry 1 with the Mail, whose durability
    // is 40.
    bob.ArmorSlot = 1;
    bob.DEF = 10;  // 10 / 5 + 3 of the mail = 5
    // A quarter of MAGI counts, so 8 brings 2 and the bolt adds its first data field, 3.
    CurrentChar(1).MAGI = 8;
    AimAtPlayer(1, 2);
    Cast(1, Bolt);  // 2 + 3 - 5 = 0: too weak, yet cast and paid
    EXPECT_THAT(transport_.Take(1),
                ElementsAre(MapText("Ann casts Bolt on Bob."),
                            Refusal("The spell was to weak to hurt Bob!"), CasterMP(97)));
    // A bolt too weak to hurt shows Bob the map text only; the note about its weakness goes to the
    // caster.
    EXPECT_THAT(transport_.Take(2), ElementsAre(MapText("Ann casts Bolt on Bob.")));
    ExpectCastTaken(1, 97);
    EXPECT_EQ(bob.Inv[1].Dur, 39);  // the armour wore all the same
    EXPECT_EQ(bob.HP, 100);

    CurrentChar(1).MAGI = 40;  // 10 + 3 - 5 = 8
    now_ += 1000;
    Cast(1, Bolt);
    EXPECT_EQ(bob.HP, 92);
    EXPECT_THAT(NamesOf(transport_.Take(2)),
                ElementsAre("MAPMSG", "ATTACK", "PLAYERHP", "PLAYERMSG"));
    // Two bolts at 3 MP each leave 94, so the weak one was paid for like the one that hit.
    EXPECT_THAT(transport_.Take(1),
                ElementsAre(MapText("Ann casts Bolt on Bob."),
                            Text("You hit Bob for 8 hit points.", 15), CasterMP(94)));
}

TEST_F(SpellCasting, DrainingSpellsLowerTheTargetsVitalNotBelowZero) {
    AimAtPlayer(1, 2);
    CurrentChar(2).MP = 4;
    // Drain takes 10 from a vital of 4, and the result stops at 0 instead of going negative.
    Cast(1, Drain);
    EXPECT_EQ(GetCharMP(2), 0);
    now_ += 1000;
    Cast(1, Fatigue);
    EXPECT_EQ(GetCharSP(2), 90);
    const std::string fullMP = std::to_string(CharFullMP(2));
    const std::string fullSP = std::to_string(CharFullSP(2));
    EXPECT_THAT(transport_.Take(2),
                ElementsAre(MapText("Ann casts Drain on Bob."), Msg("PLAYERMP", {fullMP, "0"}),
                            MapText("Ann casts Fatigue on Bob."), Msg("PLAYERSP", {fullSP, "90"})));
    // Two casts at 10 each. What Bob lost is not credited to Ann.
    EXPECT_EQ(GetCharMP(1), 80);
}

// Bob meets the conditions for a fight here, and the heal must still add its 10 instead of being
// treated as an attack.
TEST_F(SpellCasting, HelpingSpellsAlsoWorkOnAPlayerOneMayFight) {
    AimAtPlayer(1, 2);
    Cast(1, Heal);
    EXPECT_EQ(GetCharHP(2), 110);
    ExpectCastTaken(1, 90);
}

TEST_F(SpellCasting, AKillingBoltKillsThePlayerAndDropsTheTarget) {
    CurrentChar(2).HP = 5;
    // 13 damage against 5 HP. The kill clears the caster's target, yet the cast stamp must still
    // be set afterwards.
    CurrentChar(1).MAGI = 40;  // 10 + 3 - 0
    AimAtPlayer(1, 2);
    Cast(1, Bolt);
    EXPECT_EQ(Accounts[1].TargetSlot, 0);
    EXPECT_EQ(GetCharPK(1), 1);
    EXPECT_EQ(GetCharMap(2), 1);  // back at the respawn point with full vitals
    EXPECT_EQ(GetCharHP(2), CharFullHP(2));
    EXPECT_EQ(Accounts[1].JustCast, 1);
}

TEST_F(SpellCasting, SpellsOnAnNpcOfTheCastersMap) {
    AimAtNpc(1, 1);
    CurrentChar(1).MAGI = 8;
    Cast(1, Bolt);  // 2 + 3 - 9 / 2 = 1
    EXPECT_EQ(MapNpcs[5][1].HP, 17);
    EXPECT_THAT(transport_.Take(1),
                ElementsAre(MapText("Ann casts Bolt on a Bat."),
                            Text("You hit a Bat for 1 hit points.", 15), CasterMP(97)));
    // Being hurt makes the Bat take the caster's slot, 1, as its own target.
    EXPECT_EQ(MapNpcs[5][1].TargetSlot, 1);
    ExpectCastTaken(1, 97);

    struct Case {
        int spell;
        Long MapNpc::*vital;
        Long after;
    };
    MapNpcs[5][1].MP = 4;
    MapNpcs[5][1].SP = 4;
    // The rows build on each other, so their order matters: HP goes 17, 27, 37, and MP and SP each
    // go from 4 to 14 and back to 4.
    for (const Case& c : {Case{Heal, &MapNpc::HP, 27}, Case{Focus, &MapNpc::MP, 14},
                          Case{Drain, &MapNpc::MP, 4}, Case{Haste, &MapNpc::SP, 14},
                          Case{Fatigue, &MapNpc::SP, 4}, Case{Heal, &MapNpc::HP, 37}}) {
        now_ += 1000;
        Cast(1, c.spell);
        EXPECT_EQ(MapNpcs[5][1].*c.vital, c.after) << c.spell;
    }
    // 100 less 3 for the bolt and six spells at 10 each.
    EXPECT_EQ(GetCharMP(1), 37);  // healing an NPC has no cap
}

TEST_F(SpellCasting, ABoltTooWeakForTheNpcOrKillingIt) {
    AimAtNpc(1, 1);
    CurrentChar(1).MAGI = 4;  // 1 + 3 - 4 = 0
    Cast(1, Bolt);
    EXPECT_THAT(transport_.Take(1),
                ElementsAre(MapText("Ann casts Bolt on a Bat."),
                            Refusal("The spell was to weak to hurt Bat!"), CasterMP(97)));
    ExpectCastTaken(1, 97);
    EXPECT_EQ(MapNpcs[5][1].HP, 18);

    // 24 damage exceeds the 18 HP left. Num 0 then marks the NPC's slot as empty, and the caster's
    // target is cleared as it is after killing a player.
    CurrentChar(1).MAGI = 100;  // 25 + 3 - 4
    now_ += 1000;
    Cast(1, Bolt);
    EXPECT_EQ(MapNpcs[5][1].Num, 0);
    EXPECT_EQ(Accounts[1].TargetSlot, 0);
}

TEST_F(SpellCasting, NpcsThatCannotBeHurtOrAreGoneRefuse) {
    struct Case {
        const char* name;
        void (*arrange)();
    };
    const Case cases[] = {
        {"shopkeeper", [] { Npcs[1].Behavior = NpcBehaviorShopKeeper; }},
        {"friendly", [] { Npcs[1].Behavior = NpcBehaviorFriendly; }},
        {"dead", [] { MapNpcs[5][1].Num = 0; }},
        {"empty slot", [] { Accounts[1].TargetSlot = 2; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Restores the behaviour and puts the Bat back, since the rows change the one and remove
        // the other.
        Npcs[1].Behavior = NpcBehaviorAttackOnSight;
        LiveNpc(5, 1, 1, 7, 7);
        AimAtNpc(1, 1);
        c.arrange();
        // A helping spell is used on purpose: shopkeepers and friendly NPCs refuse even a heal.
        Cast(1, Heal);
        EXPECT_THAT(transport_.Take(1), ElementsAre(Refusal("Could not cast spell!")));
        ExpectNothingTaken(1);
    }
}

TEST_F(SpellCasting, GivingSpellsFillThePackWithoutACastStamp) {
    Cast(1, Gold);
    // No target is set and the clock does not move, so this second cast passes only because the
    // first left LastStrikeAt alone. Two casts cost 2 * 23, leaving 54 MP.
    Cast(1, Gold);  // at once: a giving spell takes no stamp
    EXPECT_EQ(GetCharInvItemNum(1, 1), 12);
    EXPECT_EQ(GetCharInvItemVal(1, 1), 20);  // the coins join one stack
    EXPECT_EQ(GetCharMP(1), 54);
    EXPECT_EQ(Accounts[1].JustCast, 0);
    EXPECT_EQ(Accounts[1].LastStrikeAt, 0);
    const std::vector<std::string> sent = transport_.Take(1);
    // Stops the test here on a wrong count, because the next line reads sent[1].
    ASSERT_EQ(sent.size(), 6u);
    EXPECT_EQ(sent[1], MapText("Ann casts Gold."));
    EXPECT_THAT(NamesOf(sent), ElementsAre("PLAYERINVUPDATE", "MAPMSG", "PLAYERMP",
                                           "PLAYERINVUPDATE", "MAPMSG", "PLAYERMP"));
}

TEST_F(SpellCasting, AGivingSpellWithAFullPackCostsNothing) {
    Items[3].Name = "Rock";
    Items[3].Type = ItemTypeNone;
    // Every entry is taken by a different item, so the coins find neither a free place nor a stack
    // to join. Room is settled before payment, which is why no MP is gone.
    for (InventorySlot& slot : CurrentChar(1).Inv) {
        slot = InventorySlot{3, 0, 0};
    }
    Cast(1, Gold);
    EXPECT_THAT(transport_.Take(1), ElementsAre(Refusal("Your inventory is full!")));
    ExpectNothingTaken(1);
}

TEST_F(SpellCasting, ACastStillRespectsTheGapBeforeAGivingSpell) {
    // Giving spells set no stamp but obey one set by others. ExpectNothingTaken would not fit
    // here, because it wants LastStrikeAt to be 0.
    Accounts[1].LastStrikeAt = now_ - 300;
    Cast(1, Gold);
    EXPECT_THAT(transport_.Take(1), IsEmpty());
    EXPECT_EQ(GetCharMP(1), 100);
}

}  // namespace
