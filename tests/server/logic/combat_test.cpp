// Close combat: strength, protection and wear, critical hits and blocks, the strike gates, the
// "attack" request on players and NPCs, NPC hits, deaths, experience and the player-killer flag.
#include "server/logic/combat.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "server/logic/dispatcher.h"
#include "server/support/npc_world.h"

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Each test stands fighters on map 5, scripts the dice with Rolls and reads what each slot was
// sent. The clock is now_, which begins at 100000, and the refusal cases rely on that number. A
// draw that no test scripted gives 0, which shuts the one-in-two gate, and is counted in
// unscripted_, so a test that leaves the dice alone gets neither a critical nor a block.
class Combat : public NpcWorldTest {
  protected:
    Combat() {
        Items[1].Name = "Sword";
        Items[1].Type = ItemTypeWeapon;
        // Data2 of the weapon is added to the wielder's strength, Data2 of armor and helmet to the
        // protection. The expected damages below are built on 6, 3 and 2, so changing one of them
        // changes results throughout.
        Items[1].Data2 = 6;
        Items[2].Name = "Mail";
        Items[2].Type = ItemTypeArmor;
        Items[2].Data2 = 3;
        Items[3].Name = "Cap";
        Items[3].Type = ItemTypeHelmet;
        Items[3].Data2 = 2;
        Items[4].Name = "Buckler";
        Items[4].Type = ItemTypeShield;
        // Were the shield counted as protection, the 7 expected below would become 16. A shield
        // acts through its block roll instead.
        Items[4].Data2 = 9;
    }

    // A character of the given level and stats on map 5, facing dir.
    void Fighter(int slot, const std::string& name, int x, int y, int dir, int level, int str,
                 int def, Long hp = 30) {
        // The stats are written after Stand, so nothing it sets up can overwrite them.
        Stand(slot, name, 5, x, y, dir);
        CharacterRecord& c = CurrentChar(slot);
        c.Level = static_cast<Byte>(level);
        c.STR = static_cast<Byte>(str);
        c.DEF = static_cast<Byte>(def);
        // Stored as given, even above the maximum: the default 30 stands beside a maximum of 20 at
        // level 10, as the PLAYERHP messages show.
        c.HP = hp;
    }

    // Puts the item into an inventory slot and wears it there.
    void Wear(int slot, int invSlot, int itemNum, int dur) {
        // Writes the records directly instead of sending USEITEM, so the slot gets no message and
        // any durability can be given, down to 1 for an item that breaks at its next use.
        CharacterRecord& c = CurrentChar(slot);
        c.Inv[invSlot] = InventorySlot{static_cast<Byte>(itemNum), 0, static_cast<Integer>(dur)};
        const Byte s = static_cast<Byte>(invSlot);
        switch (Items[itemNum].Type) {
            case ItemTypeWeapon:
                c.WeaponSlot = s;
                break;
            case ItemTypeArmor:
                c.ArmorSlot = s;
                break;
            case ItemTypeHelmet:
                c.HelmetSlot = s;
                break;
            // Whatever is not a weapon, armor or helmet is worn as a shield, so pass only items of
            // the four worn kinds.
            default:
                c.ShieldSlot = s;
                break;
        }
    }

    // The request names no target. The server looks at the tile the attacker faces, so position
    // and Dir decide who is struck, and the whole chain of gate, block, critical, wear, damage and
    // messages runs.
    void Attack(int slot) { DispatchRequest(slot, Request("attack")); }

    std::string Global(const std::string& text, int color) {
        return Msg("GLOBALMSG", {text, std::to_string(color)});
    }

    // Draws that pass the one-in-two gate and roll the lowest number: a sure critical or block.
    static constexpr double GatePass = 0.75;
    static constexpr double LowestRoll = 0.0;
};

// Strength is half of STR rounded down but at least 1; protection is a fifth of DEF rounded down
// and may be 0. STR 21 gives 10 and DEF 14 gives 2, while STR 0 still strikes for 1.
TEST_F(Combat, MeleeStrengthAndProtection) {
    struct Case {
        int str, def;
        Long strength, protection;
    };
    const Case cases[] = {{0, 0, 1, 0}, {1, 4, 1, 0}, {3, 5, 1, 1}, {21, 14, 10, 2}};
    for (const Case& c : cases) {
        Fighter(1, "Ann", 1, 1, DirDown, 1, c.str, c.def);
        EXPECT_EQ(ComputeMeleeDamage(1), c.strength) << "STR " << c.str;
        EXPECT_EQ(ComputeArmorValue(1), c.protection) << "DEF " << c.def;
    }
    // STR 21 and DEF 14 of the last case still stand, so the sword makes 10 + 6 = 16, and mail and
    // cap make 2 + 3 + 2 = 7.
    Wear(1, 3, 1, 50);
    Wear(1, 4, 2, 50);
    Wear(1, 5, 3, 50);
    Wear(1, 6, 4, 50);
    EXPECT_EQ(ComputeMeleeDamage(1), 16);
    EXPECT_EQ(ComputeArmorValue(1), 7);  // the shield does not count
    const CharacterRecord& c = CurrentChar(1);
    // Asking for the value has a side effect: every item counted loses one point of durability per
    // call, so these functions must run once per strike and not merely to show a number.
    EXPECT_EQ(c.Inv[3].Dur, 49);
    EXPECT_EQ(c.Inv[4].Dur, 49);
    EXPECT_EQ(c.Inv[5].Dur, 49);
    EXPECT_EQ(c.Inv[6].Dur, 50);
    // Nobody plays in slot 9, and that gives 0 rather than the least strength of 1.
    EXPECT_EQ(ComputeMeleeDamage(9), 0);
    EXPECT_EQ(ComputeArmorValue(9), 0);
    EXPECT_THAT(transport_.Take(1), IsEmpty());
}

// The sword goes from 6 to 5 and warns, the mail from 1 to 0 and breaks. The call that breaks an
// item still counts its bonus: 1 + 6 = 7 and 0 + 3 = 3.
TEST_F(Combat, WornItemsWarnThenBreakButStillCount) {
    Fighter(1, "Ann", 1, 1, DirDown, 1, 2, 0);
    Wear(1, 1, 1, 6);
    Wear(1, 2, 2, 1);
    EXPECT_EQ(ComputeMeleeDamage(1), 7);
    EXPECT_EQ(ComputeArmorValue(1), 3);
    // The broken mail leaves the inventory and its worn slot.
    EXPECT_THAT(transport_.Take(1), ElementsAre(Text("Your Sword is about to break!", 14),
                                                Text("Your Mail has broken.", 14),
                                                Msg("PLAYERWORNEQ", {"0", "1", "0", "0"}),
                                                Msg("PLAYERINVUPDATE", {"2", "0", "0", "0"})));
    EXPECT_EQ(CurrentChar(1).Inv[2].Num, 0);
    EXPECT_EQ(CurrentChar(1).ArmorSlot, 0);

    // Worn slots that name no carried item count nothing and wear nothing.
    CurrentChar(1).Inv[1] = InventorySlot{};
    CurrentChar(1).ArmorSlot = 60;
    CurrentChar(1).ShieldSlot = 200;
    // WeaponSlot still says 1 although that inventory slot is now empty, so strength falls back to
    // 2 / 2 = 1.
    EXPECT_EQ(ComputeMeleeDamage(1), 1);
    EXPECT_EQ(ComputeArmorValue(1), 0);
    EXPECT_EQ(CurrentChar(1).Inv[1].Dur, 0);
    CurrentChar(1).DEF = 10;
    // A worn slot that is not zero is enough for the block roll, even 200: the chance is 10 / 2 +
    // 1 / 2 = 5 against a roll of 1. The name lookup then finds no item and gives an empty text.
    Rolls({GatePass, LowestRoll});
    EXPECT_TRUE(RollShieldBlock(1));
    EXPECT_EQ(ShieldName(1), "");
    EXPECT_THAT(transport_.Take(1), IsEmpty());
}

// Each attempt first draws the gate and then a number from 1 to 100, which succeeds when it is not
// above the chance. A draw of 0.14 becomes 15 and just makes a critical of chance 15; 0.15 becomes
// 16 and misses it.
TEST_F(Combat, CriticalAndBlockRolls) {
    Fighter(1, "Ann", 1, 1, DirDown, 10, 20, 40);
    EXPECT_FALSE(RollCriticalStrike(1));  // no weapon: nothing drawn
    EXPECT_FALSE(RollShieldBlock(1));
    EXPECT_EQ(unscripted_, 0);
    Wear(1, 1, 1, 50);
    Wear(1, 2, 4, 50);
    // Chance 15 for the critical (20 / 2 + 10 / 2), 25 for the block.
    struct Case {
        double gate, roll;
        bool critical, block;
    };
    const Case cases[] = {
        {0.4, 0.0, false, false},   // gate shut
        {0.6, 0.14, true, true},    // roll 15
        {0.6, 0.15, false, true},   // roll 16
        {0.6, 0.249, false, true},  // roll 25
        {0.6, 0.25, false, false},  // roll 26
    };
    for (const Case& c : cases) {
        Rolls({c.gate, c.roll});
        EXPECT_EQ(RollCriticalStrike(1), c.critical) << c.gate << " " << c.roll;
        Rolls({c.gate, c.roll});
        EXPECT_EQ(RollShieldBlock(1), c.block) << c.gate << " " << c.roll;
        // Whatever a case leaves undrawn is thrown away, so it cannot pass for the gate of the
        // next case.
        rolls_.clear();
    }
    // 255 / 2 + 255 / 2 gives a chance of 254, so even the highest roll, 100, is a critical.
    CurrentChar(1).STR = 255;
    CurrentChar(1).Level = 255;
    Rolls({GatePass, 0.999});
    EXPECT_TRUE(RollCriticalStrike(1));
}

// Every case starts from a strike that would be allowed and spoils one thing. The first five
// refusals are explained to the attacker; the other five are silent.
TEST_F(Combat, PlayerStrikeRefusals) {
    struct Case {
        const char* what;
        // A lambda without captures converts to a plain function pointer, so the changes must go
        // through the global tables and not through locals of the test.
        void (*arrange)();
        std::vector<std::string> texts;  // to the attacker
    };
    const Case cases[] = {
        {"attacker admin",
         [] { CurrentChar(1).Access = AccessGameMaster; },
         {"You cannot attack any player for thou art an admin!", "9"}},
        {"victim admin",
         [] { CurrentChar(2).Access = AccessHeadAdmin; },
         {"You cannot attack Bob!", "12"}},
        {"safe zone", [] { Maps[5].Moral = 1; }, {"This is a safe zone!", "12"}},
        {"attacker low",
         [] { CurrentChar(1).Level = 9; },
         {"You are below level 10, you cannot attack another player yet!", "12"}},
        {"victim low",
         [] { CurrentChar(2).Level = 9; },
         {"Bob is below level 10, you cannot attack this player yet!", "12"}},
        {"not facing", [] { CurrentChar(1).Dir = DirUp; }, {}},
        {"victim dead", [] { CurrentChar(2).HP = 0; }, {}},
        {"victim moving map", [] { Accounts[2].AwaitingMap = 1; }, {}},
        {"other map", [] { CurrentChar(2).Map = 6; }, {}},
        {"too soon", [] { Accounts[1].LastStrikeAt = 100000 - 950; }, {}},
    };
    for (const Case& c : cases) {
        // Takes back the safe zone that one case sets, which would otherwise refuse the cases
        // after it.
        ResetMapTable();
        Fighter(1, "Ann", 4, 4, DirRight, 10, 20, 0);
        Fighter(2, "Bob", 5, 4, DirLeft, 10, 0, 0);
        c.arrange();
        // Drops whatever the setup sent, so that only the refusal itself is compared.
        TakeAll();
        EXPECT_FALSE(MayStrikePlayer(1, 2)) << c.what;
        std::vector<std::string> expected;
        if (!c.texts.empty()) {
            expected.push_back(Msg("PLAYERMSG", c.texts));
        }
        EXPECT_EQ(transport_.Take(1), expected) << c.what;
    }
}

// The gap must be more than 950 ms: 951 passes here, 950 is refused above. Two passes at the same
// tick also show that MayStrikePlayer does not take the stamp itself; the strike that follows
// does.
TEST_F(Combat, PlayerStrikeAllowed) {
    Fighter(1, "Ann", 4, 4, DirUp, 10, 20, 0);
    Fighter(2, "Bob", 4, 3, DirLeft, 10, 0, 0);
    Accounts[1].LastStrikeAt = 100000 - 951;
    EXPECT_TRUE(MayStrikePlayer(1, 2));
    Maps[5].Moral = 1;
    CurrentChar(2).PK = 1;  // a player killer may be struck in a safe zone
    EXPECT_TRUE(MayStrikePlayer(1, 2));
}

// STR 20 gives 10, DEF 10 takes off 2, and 30 - 8 leaves 22. ATTACK goes to the others on the map,
// Cid included, but not to the attacker.
TEST_F(Combat, HitOnAPlayer) {
    Fighter(1, "Ann", 4, 4, DirRight, 10, 20, 0);
    Fighter(2, "Bob", 5, 4, DirLeft, 10, 0, 10);
    Fighter(3, "Cid", 9, 9, DirLeft, 1, 0, 0);
    Attack(1);
    EXPECT_EQ(GetCharHP(2), 22);  // 10 - 2
    EXPECT_EQ(Accounts[1].LastStrikeAt, now_);
    EXPECT_THAT(transport_.Take(1), ElementsAre(Text("You hit Bob for 8 hit points.", 15)));
    EXPECT_THAT(transport_.Take(2), ElementsAre(Msg("ATTACK", {"1"}), Msg("PLAYERHP", {"20", "22"}),
                                                Text("Ann hit you for 8 hit points.", 12)));
    EXPECT_THAT(transport_.Take(3), ElementsAre(Msg("ATTACK", {"1"})));
    // The tick has not moved since the first hit was stamped, so the gap is 0.
    Attack(1);  // too soon
    EXPECT_EQ(GetCharHP(2), 22);
}

TEST_F(Combat, CriticalHitOnAPlayerWithAWeapon) {
    Fighter(1, "Ann", 4, 4, DirRight, 10, 20, 0);
    Fighter(2, "Bob", 5, 4, DirLeft, 10, 0, 10);
    Wear(1, 1, 1, 50);
    Rolls({GatePass, LowestRoll, 0.5});  // base 16, bonus 16 / 2 x 0.5 + 1 = 5
    Attack(1);
    // Protection comes off after the bonus is added: 16 + 5 - 2 = 19.
    EXPECT_EQ(GetCharHP(2), 30 - 19);
    EXPECT_THAT(transport_.Take(1),
                ElementsAre(Text("You feel a surge of energy upon swinging!", 11),
                            Text("You hit Bob with a Sword for 19 hit points.", 15)));
    EXPECT_THAT(transport_.Take(2),
                ElementsAre(Text("Ann swings with enormous might!", 11), Msg("ATTACK", {"1"}),
                            Msg("PLAYERHP", {"20", "11"}),
                            Text("Ann hit you with a Sword for 19 hit points.", 12)));
}

TEST_F(Combat, CriticalOfBaseOneDoesTwo) {
    Fighter(1, "Ann", 4, 4, DirRight, 10, 0, 0);
    Fighter(2, "Bob", 5, 4, DirLeft, 10, 0, 0);
    Wear(1, 1, 1, 50);
    Items[1].Data2 = 0;
    // Half of 1 times 0.99 rounds down to 0, and the added 1 is what lifts a critical above a
    // plain hit: 1 + 1 = 2.
    Rolls({GatePass, LowestRoll, 0.99});
    Attack(1);
    EXPECT_EQ(GetCharHP(2), 28);
}

TEST_F(Combat, BlockedAndHarmlessStrikesLeaveTheStamp) {
    Fighter(1, "Ann", 4, 4, DirRight, 10, 20, 0);
    Fighter(2, "Bob", 5, 4, DirLeft, 10, 0, 10);
    Wear(2, 7, 4, 50);
    Wear(1, 1, 1, 50);
    // The block is rolled before the critical, so both draws serve Bob's shield: chance 10 / 2 +
    // 10 / 2 = 10 against a roll of 1. The strike ends there, with no ATTACK, no wear on the sword
    // and no stamp, so Ann may strike again at the same tick.
    Rolls({GatePass, LowestRoll});
    Attack(1);
    EXPECT_THAT(transport_.Take(1), ElementsAre(Text("Bob's Buckler has blocked your hit!", 11)));
    EXPECT_THAT(transport_.Take(2), ElementsAre(Text("Your Buckler has blocked Ann's hit!", 11)));
    EXPECT_EQ(CurrentChar(1).Inv[1].Dur, 50);
    EXPECT_EQ(Accounts[1].LastStrikeAt, 0);

    CurrentChar(2).DEF = 255;  // protection 51
    Attack(1);                 // the gate draws 0: no block, no critical
    // 16 - 51 is below zero. Such a strike must not turn into healing, and like a block it leaves
    // the stamp alone.
    EXPECT_THAT(transport_.Take(1), ElementsAre(Text("Your attack does nothing.", 12)));
    EXPECT_EQ(GetCharHP(2), 30);
    EXPECT_EQ(Accounts[1].LastStrikeAt, 0);
}

// Bob has exactly 10 hit points and the hit does 10, so reaching 0 is death. A tenth of his 9
// experience rounds down to 0, which brings out the two texts about no experience.
TEST_F(Combat, KillingAPlayerMakesAPlayerKiller) {
    Fighter(1, "Ann", 4, 4, DirRight, 10, 20, 0);
    Fighter(2, "Bob", 5, 4, DirLeft, 10, 0, 0, 10);
    Fighter(3, "Cid", 9, 9, DirLeft, 1, 0, 0);
    CurrentChar(2).Exp = 9;
    Accounts[1].TargetKind = TargetKindPlayer;
    Accounts[1].TargetSlot = 2;
    Attack(1);
    // The dead player is not left at 0 hit points: he is moved to map 1 at 8, 6 and filled up to
    // his maximum of 20.
    EXPECT_EQ(GetCharMap(2), 1);
    EXPECT_EQ(GetCharX(2), 8);
    EXPECT_EQ(GetCharY(2), 6);
    EXPECT_EQ(GetCharHP(2), 20);
    EXPECT_EQ(GetCharExp(2), 9);
    EXPECT_EQ(GetCharPK(1), 1);
    EXPECT_EQ(Accounts[1].TargetSlot, 0);
    EXPECT_EQ(Accounts[1].LastStrikeAt, now_);
    const std::string killed = Global("Bob has been killed by Ann", 12);
    const std::string deemed = Global("Ann has been deemed a Player Killer!!!", 12);
    const std::vector<std::string> toBob = transport_.Take(2);
    // Bob has left the map before Ann's new flag is sent, so he gets no PLAYERDATA about her. The
    // text that deems her a player killer is global and reaches him last.
    EXPECT_THAT(NamesOf(toBob),
                ElementsAre("ATTACK", "PLAYERMSG", "GLOBALMSG", "PLAYERMSG", "CHECKFORMAP",
                            "PLAYERHP", "PLAYERMP", "PLAYERSP", "GLOBALMSG"));
    EXPECT_EQ(toBob[1], Text("Ann hit you for 10 hit points.", 12));
    EXPECT_EQ(toBob[2], killed);
    EXPECT_EQ(toBob[3], Text("You lost no experience points.", 12));
    EXPECT_EQ(toBob[5], Msg("PLAYERHP", {"20", "20"}));
    EXPECT_EQ(toBob[8], deemed);
    // Bob's PLAYERDATA carries 0 where Ann's carries her map 5. Hers ends in 1, the new flag, and
    // goes out before the global text.
    const std::vector<std::string> toAnn = transport_.Take(1);
    EXPECT_THAT(
        toAnn,
        ElementsAre(Text("You hit Bob for 10 hit points.", 15), killed,
                    Text("You received no experience points from that weak "
                         "insignificant player.",
                         9),
                    Msg("PLAYERDATA", {"2", "Bob", "0", "0", "5", "4", "2", "0", "0"}),
                    Msg("PLAYERDATA", {"1", "Ann", "0", "5", "4", "4", "3", "0", "1"}), deemed));
}

TEST_F(Combat, KillingAPlayerKillerEndsTheFlag) {
    Fighter(1, "Ann", 4, 4, DirRight, 10, 20, 0);
    Fighter(2, "Bob", 5, 4, DirLeft, 10, 0, 0, 7);
    CurrentChar(2).Exp = 100;
    CurrentChar(2).PK = 1;
    CurrentChar(1).Exp = 5;
    // The hit of 10 exceeds the 7 hit points left. A tenth of Bob's 100 experience passes to Ann,
    // 100 - 10 and 5 + 10. Killing a flagged player ends his flag and gives the killer none.
    Attack(1);
    EXPECT_EQ(GetCharExp(2), 90);
    EXPECT_EQ(GetCharExp(1), 15);
    EXPECT_EQ(GetCharPK(2), 0);
    EXPECT_EQ(GetCharPK(1), 0);
    const std::vector<std::string> toAnn = transport_.Take(1);
    EXPECT_THAT(toAnn,
                ::testing::Contains(Text("You got 10 experience points for killing Bob.", 9)));
    EXPECT_EQ(toAnn.back(), Global("Bob has paid the price for being a Player Killer!!!", 12));
    EXPECT_THAT(transport_.Take(2),
                ::testing::Contains(Text("You lost 10 experience points.", 12)));
}

TEST_F(Combat, APlayerKillerStaysOneWithoutText) {
    Fighter(1, "Ann", 4, 4, DirRight, 10, 20, 0);
    Fighter(2, "Bob", 5, 4, DirLeft, 10, 0, 0, 7);
    CurrentChar(1).PK = 1;
    // Bob carries no flag, so Ann would earn one here; as she has it already, it stays and is not
    // announced again.
    Attack(1);
    EXPECT_EQ(GetCharPK(1), 1);
    for (const std::string& message : transport_.Take(1)) {
        EXPECT_EQ(message.find("Player Killer"), std::string::npos) << message;
    }
}

TEST_F(Combat, TheLowestSlotInFrontIsStruckAndRefusalsFallThroughToNpcs) {
    // The last number is the defence, half of which is taken off a hit, and a live NPC starts with
    // the product of both numbers as hit points, here 16.
    Catalogue(1, "Rat", 4, 4);
    Fighter(3, "Ann", 4, 4, DirRight, 10, 20, 0);
    Fighter(7, "Bob", 5, 4, DirLeft, 10, 0, 0);
    // Cid shares Bob's tile and is set up after him, yet slot 5 comes before slot 7: the search
    // goes by slot number, not by arrival.
    Fighter(5, "Cid", 5, 4, DirLeft, 10, 0, 0);
    Attack(3);
    EXPECT_EQ(GetCharHP(5), 20);
    EXPECT_EQ(GetCharHP(7), 30);

    // The strike on Cid was stamped at this very tick, so without this the next one would be too
    // soon.
    Accounts[3].LastStrikeAt = 0;
    CurrentChar(5).Level = 1;
    CurrentChar(7).Level = 1;
    LiveNpc(5, 2, 1, 5, 4);
    TakeAll();
    // A refused player does not end the search, and a refusal takes no stamp. Both texts come in
    // slot order, and then the rat on the same tile is hit for 10 - 4 / 2 = 8.
    Attack(3);
    EXPECT_THAT(transport_.Take(3),
                ElementsAre(Text("Cid is below level 10, you cannot attack this player yet!", 12),
                            Text("Bob is below level 10, you cannot attack this player yet!", 12),
                            Text("You hit a Rat for 8 hit points.", 15)));
    EXPECT_EQ(MapNpcs[5][2].HP, 8);
}

TEST_F(Combat, AdministratorsStrikeNpcsButNotPlayers) {
    Catalogue(1, "Rat", 4, 4);
    Fighter(1, "Gm", 4, 4, DirRight, 50, 20, 0);
    CurrentChar(1).Access = AccessGameMaster;
    LiveNpc(5, 1, 1, 5, 4);
    // The access level that forbids striking players is not held against a strike on an NPC.
    Attack(1);
    EXPECT_EQ(MapNpcs[5][1].HP, 8);
}

TEST_F(Combat, FriendlyNpcsAndShopKeepersRefuse) {
    // Catalogue returns the entry it fills, so the behavior is in place before the NPC goes live.
    // Both kinds answer with the same text and keep all 16 hit points.
    for (Byte behavior : {NpcBehaviorFriendly, NpcBehaviorShopKeeper}) {
        Catalogue(1, "Baker", 4, 4).Behavior = behavior;
        Fighter(1, "Ann", 4, 4, DirRight, 1, 20, 0);
        LiveNpc(5, 1, 1, 5, 4);
        TakeAll();
        Attack(1);
        EXPECT_THAT(transport_.Take(1), ElementsAre(Text("You cannot attack a Baker!", 9)));
        EXPECT_EQ(MapNpcs[5][1].HP, 16);
    }
}

TEST_F(Combat, NpcHitSaysOnceAndCallsItsGuardKin) {
    NpcEntry& guard = Catalogue(1, "Guard", 10, 10);
    guard.Behavior = NpcBehaviorGuard;
    guard.AttackSay = "Halt";
    Catalogue(2, "Dog", 5, 5).Behavior = NpcBehaviorGuard;
    Fighter(1, "Ann", 4, 4, DirRight, 1, 20, 0);
    Wear(1, 1, 1, 50);
    LiveNpc(5, 1, 1, 5, 4);
    LiveNpc(5, 3, 1, 9, 9);
    // The dog is a guard too but has another NPC number, so it stays idle. Kin means the same
    // number: the second Guard in slot 3 takes Ann as its target although it was not hit.
    LiveNpc(5, 4, 2, 0, 9);
    Attack(1);
    EXPECT_EQ(MapNpcs[5][1].HP, 100 - 11);  // 16 - 10 / 2
    EXPECT_EQ(MapNpcs[5][1].TargetSlot, 1);
    EXPECT_EQ(MapNpcs[5][3].TargetSlot, 1);
    EXPECT_EQ(MapNpcs[5][4].TargetSlot, 0);
    // Just past the strike gap. The guard already has Ann as its target by now, and the second hit
    // brings no second "Halt".
    now_ += 951;
    Attack(1);
    EXPECT_THAT(transport_.Take(1),
                ElementsAre(Text("You hit a Guard with a Sword for 11 hit points.", 15),
                            Text("A Guard says, 'Halt' to you.", 7),
                            Text("You hit a Guard with a Sword for 11 hit points.", 15)));
}

TEST_F(Combat, KillingAnNpcGivesExperienceAndEmptiesTheSlot) {
    Catalogue(1, "Rat", 10, 5);
    Fighter(1, "Ann", 4, 4, DirRight, 1, 255, 0);
    Fighter(2, "Bob", 9, 9, DirRight, 1, 0, 0);
    LiveNpc(5, 2, 1, 5, 4);
    Accounts[1].TargetKind = TargetKindNpc;
    Accounts[1].TargetSlot = 2;
    // 255 / 2 - 5 / 2 is 127 - 2 = 125. The text names the full damage although the rat had only
    // 50 hit points. Without a weapon no critical is drawn, which leaves the drop as the one
    // random number.
    Attack(1);
    const MapNpc& npc = MapNpcs[5][2];
    // A Num of 0 is what makes the slot empty for later strikes; DiedAt keeps the time of death.
    EXPECT_EQ(npc.Num, 0);
    EXPECT_EQ(npc.HP, 0);
    EXPECT_EQ(npc.DiedAt, now_);
    EXPECT_EQ(GetCharExp(1), 100);
    EXPECT_EQ(Accounts[1].TargetSlot, 0);
    EXPECT_EQ(Accounts[1].LastStrikeAt, now_);
    EXPECT_TRUE(rolls_.empty());
    EXPECT_EQ(unscripted_, 1);  // the drop roll
    EXPECT_THAT(
        transport_.Take(1),
        ElementsAre(Text("You hit a Rat for 125 hit points, killing it.", 12),
                    Text("You have gained 100 experience points.", 9), Msg("NPCDEAD", {"2"})));
    EXPECT_THAT(transport_.Take(2), ElementsAre(Msg("ATTACK", {"1"}), Msg("NPCDEAD", {"2"})));
}

TEST_F(Combat, PartnersShareTheExperienceOfAKill) {
    Catalogue(1, "Rat", 10, 5);
    Fighter(1, "Ann", 4, 4, DirRight, 1, 255, 0);
    Stand(2, "Bob", 8, 0, 0);  // on another map
    CurrentChar(2).Level = 5;
    CurrentChar(2).STR = 10;
    // Only Ann's side of the party is filled in, so the share is read from the attacker's record.
    // The 100 points are halved, and Bob on map 8 gets his half and its text but no ATTACK or
    // NPCDEAD from map 5.
    Accounts[1].Partnered = 1;
    Accounts[1].PartnerSlot = 2;
    LiveNpc(5, 1, 1, 5, 4);
    Attack(1);
    EXPECT_EQ(GetCharExp(1), 50);
    EXPECT_EQ(GetCharExp(2), 50);
    EXPECT_THAT(transport_.Take(2),
                ElementsAre(Text("You have gained 50 party experience points.", 9)));
}

TEST_F(Combat, NpcStrikeGateTakesTheStampEvenOutOfReach) {
    Catalogue(1, "Rat", 10, 5);
    Fighter(1, "Ann", 4, 4, DirRight, 1, 0, 0);
    // Two tiles away. The stamp is taken before the distance is looked at, unlike the gate for
    // players, so an NPC that strikes out of reach has to wait a full second again.
    LiveNpc(5, 1, 1, 6, 4);
    EXPECT_FALSE(NpcMayStrikePlayer(1, 1));
    EXPECT_EQ(MapNpcs[5][1].LastStrikeAt, now_);
    MapNpcs[5][1].X = 5;
    // A refusal for being too soon leaves the stamp alone; otherwise the one millisecond added
    // next could not complete the 1000 that are needed.
    now_ += 999;
    EXPECT_FALSE(NpcMayStrikePlayer(1, 1));
    now_ += 1;
    EXPECT_TRUE(NpcMayStrikePlayer(1, 1));
    now_ += 1000;
    // A victim who awaits a map is refused before the stamp is taken, so the NPC loses no time by
    // it.
    Accounts[1].AwaitingMap = 1;
    EXPECT_FALSE(NpcMayStrikePlayer(1, 1));
    EXPECT_EQ(MapNpcs[5][1].LastStrikeAt, now_ - 1000);
}

TEST_F(Combat, NpcHitsAndKillsAPlayer) {
    Catalogue(1, "Rat", 10, 5);
    Fighter(1, "Ann", 4, 4, DirRight, 1, 0, 0, 12);
    CurrentChar(1).Exp = 100;
    CurrentChar(1).PK = 1;
    LiveNpc(5, 1, 1, 5, 4);
    MapNpcs[5][1].TargetSlot = 1;
    // The arguments are NPC slot, player slot and damage. Called directly, the routine does not
    // ask the gate, so this hit and the next can fall at the same tick.
    ResolveNpcStrike(1, 1, 5);
    EXPECT_EQ(GetCharHP(1), 7);
    EXPECT_THAT(transport_.Take(1),
                ElementsAre(Msg("NPCATTACK", {"1"}), Msg("PLAYERHP", {"2", "7"}),
                            Text("A Rat hit you for 5 hit points.", 12)));
    // Exactly the 7 hit points left. Death by an NPC costs a third of the experience, 100 / 3 =
    // 33, where death by a player costs a tenth. The flag ends here without a global text, and the
    // NPC lets go of its target.
    ResolveNpcStrike(1, 1, 7);
    EXPECT_EQ(GetCharExp(1), 67);
    EXPECT_EQ(GetCharPK(1), 0);
    EXPECT_EQ(GetCharMap(1), 1);
    EXPECT_EQ(MapNpcs[5][1].TargetSlot, 0);
    const std::vector<std::string> toAnn = transport_.Take(1);
    EXPECT_THAT(NamesOf(toAnn),
                ElementsAre("NPCATTACK", "PLAYERMSG", "GLOBALMSG", "PLAYERMSG", "CHECKFORMAP",
                            "PLAYERHP", "PLAYERMP", "PLAYERSP", "PLAYERDATA"));
    EXPECT_EQ(toAnn[2], Global("Ann has been killed by a Rat", 12));
    EXPECT_EQ(toAnn[3], Text("You lost 33 experience points.", 12));
}

TEST_F(Combat, HitRoutinesIgnoreBadArguments) {
    Catalogue(1, "Rat", 10, 5);
    Fighter(1, "Ann", 4, 4, DirRight, 10, 0, 0);
    Fighter(2, "Bob", 5, 4, DirLeft, 10, 0, 0);
    LiveNpc(5, 1, 1, 5, 4);
    // The hit routines check their own arguments, since they can be called without the gates.
    // Negative damage must not heal, slot 9 holds no player, and NPC slots 0 and 6 must not be
    // struck or strike.
    ResolvePlayerStrike(1, 2, -1);
    ResolvePlayerStrike(1, 9, 5);
    ResolveNpcStrike(6, 1, 5);
    ResolveNpcStrike(2, 1, 5);  // an empty NPC slot
    ResolveStrikeOnNpc(1, 0, 5);
    ResolveStrikeOnNpc(1, 1, -3);
    EXPECT_EQ(GetCharHP(1), 30);
    EXPECT_EQ(GetCharHP(2), 30);
    EXPECT_EQ(MapNpcs[5][1].HP, 50);
    EXPECT_THAT(transport_.Take(1), IsEmpty());
    EXPECT_FALSE(MayStrikeNpc(1, 6));
    EXPECT_FALSE(NpcMayStrikePlayer(0, 1));
}

TEST_F(Combat, AWeaponThatBreaksStillCountsButTheHitNamesNoWeapon) {
    Fighter(1, "Ann", 4, 4, DirRight, 10, 20, 0);
    Fighter(2, "Bob", 5, 4, DirLeft, 10, 0, 0);
    // With one point left the sword breaks while the strength is worked out. Its 6 still counts,
    // 10 + 6 = 16, but the hit text looks for the worn weapon afterwards and finds none.
    Wear(1, 1, 1, 1);
    Rolls({0.0});  // the critical's gate shut
    Attack(1);
    EXPECT_EQ(GetCharHP(2), 30 - 16);
    EXPECT_EQ(CurrentChar(1).WeaponSlot, 0);
    const std::vector<std::string> toAnn = transport_.Take(1);
    EXPECT_EQ(toAnn.front(), Text("Your Sword has broken.", 14));
    EXPECT_EQ(toAnn.back(), Text("You hit Bob for 16 hit points.", 15));
}

TEST_F(Combat, TheDeadDropWhatTheyWearWhereTheyFell) {
    Fighter(1, "Ann", 4, 4, DirRight, 10, 20, 0);
    Fighter(2, "Bob", 5, 4, DirLeft, 10, 0, 0, 1);
    Wear(2, 3, 1, 40);
    Wear(2, 4, 4, 30);
    // The items are dropped before Bob is moved, so they lie at 5, 4 on map 5, with the durability
    // they had. The sword takes the first item slot of the map and the shield the second. The
    // unscripted draw of 0 keeps the buckler from blocking.
    Attack(1);
    EXPECT_EQ(MapItems[5][1].Num, 1);
    EXPECT_EQ(MapItems[5][1].Dur, 40);
    EXPECT_EQ(MapItems[5][2].Num, 4);
    EXPECT_EQ(MapItems[5][2].X, 5);
    EXPECT_EQ(MapItems[5][2].Y, 4);
    EXPECT_EQ(CurrentChar(2).Inv[3].Num, 0);
    EXPECT_EQ(CurrentChar(2).ShieldSlot, 0);
}

TEST_F(Combat, AKilledNpcDropsOneKillInItsDropChance) {
    struct Case {
        int chance;
        double r;
        bool drops;
    };
    // The product is rounded down, not toward zero: a negative chance gives 0 or less, never 1.
    const Case cases[] = {{0, 0.9, true},     {1, 0.9, true},     {4, 0.2, true},
                          {4, 0.25, false},   {-1, 0.001, false}, {-1, 0.5, false},
                          {-1, 0.999, false}, {-4, 0.2, false}};
    // The item drops when chance times draw, rounded down, plus 1 is 1. 4 x 0.2 = 0.8 gives 1 and
    // drops; 4 x 0.25 = 1 gives 2 and does not; -4 x 0.2 = -0.8 rounds down to -1 and gives 0. A
    // chance of 0 gives 1 for every draw.
    for (const Case& c : cases) {
        NpcEntry& rat = Catalogue(1, "Rat", 1, 1);
        rat.DropChance = static_cast<Integer>(c.chance);
        rat.DropItem = 2;
        rat.DropItemValue = 1;
        ResetMapItemTable();
        Fighter(1, "Ann", 4, 4, DirRight, 1, 20, 0);
        // All cases strike at the same tick, so the stamp of the previous kill has to go.
        Accounts[1].LastStrikeAt = 0;
        LiveNpc(5, 1, 1, 5, 4);
        Rolls({c.r});
        Attack(1);
        EXPECT_EQ(MapItems[5][1].Num, c.drops ? 2 : 0) << c.chance << " " << c.r;
        EXPECT_EQ(MapItems[5][1].X, c.drops ? 5 : 0);
    }
}

TEST_F(Combat, StrikeGapsHoldAcrossTheWrapOfTheTick) {
    Catalogue(1, "Rat", 10, 5);
    Fighter(1, "Ann", 4, 4, DirRight, 10, 20, 0);
    Fighter(2, "Bob", 5, 4, DirLeft, 10, 0, 0);
    LiveNpc(5, 1, 1, 3, 4);
    now_ = INT32_MIN + 99;  // 200 ms after INT32_MAX - 100
    Accounts[1].LastStrikeAt = INT32_MAX - 100;
    MapNpcs[5][1].LastStrikeAt = INT32_MAX - 100;
    // Here now_ is negative and both stamps are large and positive. Compared as plain signed
    // numbers they would seem far apart; the elapsed time has to be a difference that wraps with
    // the tick.
    EXPECT_FALSE(MayStrikePlayer(1, 2));
    EXPECT_FALSE(NpcMayStrikePlayer(1, 1));
    // 200 + 800 = 1000 ms, enough for the player's gap of more than 950 and for the NPC's gap of
    // 1000.
    now_ += 800;
    EXPECT_TRUE(MayStrikePlayer(1, 2));
    EXPECT_TRUE(NpcMayStrikePlayer(1, 1));
    Accounts[1].LastStrikeAt = 0;  // never struck, on a host whose tick is negative
    EXPECT_TRUE(MayStrikePlayer(1, 2));
}

TEST_F(Combat, AMeleeStrikeRenewsACastLockButMakesNone) {
    Fighter(1, "Ann", 4, 4, DirRight, 10, 20, 0);
    Fighter(2, "Bob", 5, 4, DirLeft, 10, 0, 0, 500);
    Attack(1);
    DispatchRequest(1, Request("playermove", {"0", "1"}));
    EXPECT_EQ(GetCharY(1), 3);

    // Steps back down to 4, 4 and turns right, so that Bob is in front again for the second
    // strike.
    DispatchRequest(1, Request("playermove", {"1", "1"}));
    DispatchRequest(1, Request("playerdir", {"3"}));
    Accounts[1].JustCast = 1;
    now_ += 5000;  // the cast's lock has run out, and a new strike renews it
    Attack(1);
    // Both strikes of 10 must have landed: without the second one a refused step would prove
    // nothing about the renewed lock.
    ASSERT_EQ(GetCharHP(2), 500 - 20);
    TakeAll();
    DispatchRequest(1, Request("playermove", {"0", "1"}));
    EXPECT_EQ(GetCharY(1), 4);
    // A refused step is answered with the position the server holds, here the unchanged 4, 4.
    EXPECT_THAT(transport_.Take(1), ElementsAre(Msg("PLAYERXY", {"4", "4"})));
}

}  // namespace
