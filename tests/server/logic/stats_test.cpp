// Full vitals, regeneration, experience, level gain, stat training and the statistics lines.
#include "server/logic/stats.h"

#include <string>
#include <vector>

#include "common/wire.h"
#include "server/logic/vitals.h"
#include "server/support/fake_transport.h"
#include "server/support/slot_world.h"
#include "server/world/slot_accessors.h"
#include "server/world/table_resets.h"
#include "server/world/world.h"

#include <gtest/gtest.h>

namespace {

// Builds the bytes of a message: the name and each field end in a zero byte, and the byte 237
// closes the whole.
std::string Msg(const std::string& name, const std::vector<std::string>& fields) {
    std::string out = name + '\0';
    for (const std::string& field : fields) {
        out += field;
        out += '\0';
    }
    return out + static_cast<char>(237);
}

std::string PlayerText(const std::string& text, const std::string& color) {
    return Msg("PLAYERMSG", {text, color});
}

// Ann in slot 1 is the character under test. Bob in slot 2 shows what other players hear, or that
// they hear nothing.
class Stats : public SlotWorldBase {
  protected:
    // Some tests call this again to put both characters back in the world. Classes keeps index 0
    // after Resize(0), and that is the class used here.
    void SetUp() override {
        MaxClasses = 0;
        Classes.Resize(0);
        Classes[0].Name = "Warrior";
        Classes[0].STR = 10;
        Classes[0].DEF = 10;
        Classes[0].SPEED = 10;
        Classes[0].MAGI = 10;
        ann = &Enter(1, "Ann");
        Enter(2, "Bob");
    }

    // A level-1 character with every stat 10 and no points, in the world.
    CharacterRecord& Enter(int slot, const char* name) {
        transport.Connect(slot);
        Accounts[slot].Login = name;
        Accounts[slot].CharNum = 1;
        Accounts[slot].InGame = true;
        CharacterRecord& c = Accounts[slot].Chars[1];
        c.Name = name;
        c.Level = 1;
        c.STR = c.DEF = c.SPEED = c.MAGI = 10;
        return c;
    }

    std::vector<std::string> Take(int slot) { return transport.Take(slot); }

    FakeTransport transport;
    CharacterRecord* ann = nullptr;
};

TEST_F(Stats, FullVitalsOfACharacterAndOfANewOneOfItsClass) {
    EXPECT_EQ(ClassStartHP(0), 32);
    EXPECT_EQ(CharFullHP(1), 32);
    ann->Level = 2;
    ann->STR = 11;
    // Full HP is (level + half the character's STR + the class's STR) * 2, here (2 + 5 + 10) * 2 =
    // 34. The class's part stays at 10 although the character's own STR is now 11.
    EXPECT_EQ(CharFullHP(1), 34);

    // Halves round down: STR 7 counts 3, MAGI 5 counts 2, SPEED 3 counts 1.
    Classes[0].STR = 7;
    Classes[0].MAGI = 5;
    Classes[0].SPEED = 3;
    EXPECT_EQ(ClassStartHP(0), (3 + 1 + 7) * 2);
    EXPECT_EQ(ClassStartMP(0), (2 + 1 + 5) * 2);
    EXPECT_EQ(ClassStartSP(0), (1 + 1 + 3) * 2);
    ann->Level = 1;
    ann->STR = 7;
    ann->MAGI = 5;
    ann->SPEED = 3;
    EXPECT_EQ(CharFullHP(1), (3 + 1 + 7) * 2);
    EXPECT_EQ(CharFullMP(1), (2 + 1 + 5) * 2);
    EXPECT_EQ(CharFullSP(1), (1 + 1 + 3) * 2);
}

TEST_F(Stats, RegenerationStepsAreHalfTheirStatAndAtLeastTwo) {
    struct Case {
        int stat;
        Long step;
    };
    // The step is stat / 2 rounded down, but never below 2, so 5 still gives 2, 6 is the first to
    // give 3, and 255 gives 127.
    const Case cases[] = {{0, 2}, {1, 2}, {4, 2}, {5, 2}, {6, 3}, {7, 3}, {255, 127}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stat);
        // HP follows DEF, not STR.
        ann->STR = 200;
        ann->DEF = static_cast<Byte>(c.stat);
        ann->MAGI = static_cast<Byte>(c.stat);
        ann->SPEED = static_cast<Byte>(c.stat);
        EXPECT_EQ(CharHPRegenStep(1), c.step);
        EXPECT_EQ(CharMPRegenStep(1), c.step);
        EXPECT_EQ(CharSPRegenStep(1), c.step);
    }
    // A slot that is not in the world regenerates nothing; the minimum of 2 does not apply to it.
    Accounts[1].InGame = false;
    EXPECT_EQ(CharHPRegenStep(1), 0);
    EXPECT_EQ(CharMPRegenStep(1), 0);
    EXPECT_EQ(CharSPRegenStep(1), 0);
}

TEST_F(Stats, ExperienceForTheNextLevelCountsStatsAndUnspentPoints) {
    // The threshold is (level + 1) * (the four stats + unspent points) * 25, here 2 * 40 * 25 =
    // 2000.
    EXPECT_EQ(ExpForNextLevel(1), 2000);
    ann->POINTS = 5;
    EXPECT_EQ(ExpForNextLevel(1), 45 * 2 * 25);
    ann->STR = ann->DEF = ann->SPEED = ann->MAGI = ann->POINTS = 255;
    ann->Level = 255;
    // This is the largest possible case: 256 * 1275 * 25. Level + 1 no longer fits a Byte here, so
    // the sum needs a wider type.
    EXPECT_EQ(ExpForNextLevel(1), 8160000);
}

TEST_F(Stats, LevelGainBringsPointsBySpeedAndResetsExperience) {
    struct Case {
        int speed;
        int points;
    };
    // The points are SPEED / 10 rounded down and held between 1 and 3: 9 still gives 1, 29 gives
    // 2, and 200 gives 3 instead of 20.
    const Case cases[] = {{0, 1}, {9, 1}, {19, 1}, {20, 2}, {25, 2}, {29, 2}, {30, 3}, {200, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.speed);
        ann->Level = 1;
        ann->POINTS = 0;
        ann->SPEED = static_cast<Byte>(c.speed);
        // Far above any threshold in the table, since even SPEED 200 needs only 2 * 230 * 25 =
        // 11500. The surplus is lost, not carried over.
        ann->Exp = 1000000;
        ApplyLevelGain(1);
        EXPECT_EQ(ann->Level, 2);
        EXPECT_EQ(ann->POINTS, c.points);
        EXPECT_EQ(ann->Exp, 0);
    }
}

TEST_F(Stats, LevelGainTellsEveryoneAndThePlayerOnceThresholdIsReached) {
    ann->HP = 5;
    ann->Exp = 2500;
    ApplyLevelGain(1);
    EXPECT_EQ(ann->Level, 2);
    EXPECT_EQ(ann->Exp, 0);
    // A level gain raises the full vitals but does not heal.
    EXPECT_EQ(ann->HP, 5);
    const std::string news = Msg("GLOBALMSG", {"Ann has gained a level!", "6"});
    EXPECT_EQ(Take(1),
              (std::vector<std::string>{
                  news, PlayerText("You have gained a level!  You now have 1 stat points to "
                                   "distribute.",
                                   "9")}));
    EXPECT_EQ(Take(2), std::vector<std::string>{news});

    // At most one level per call, and a threshold reached exactly counts.
    ann->Exp = ExpForNextLevel(1);
    // The level is now 2 and one point is unspent, so the threshold is 3 * 41 * 25 = 3075, and
    // meeting it exactly is enough.
    ApplyLevelGain(1);
    EXPECT_EQ(ann->Level, 3);
}

TEST_F(Stats, NoLevelGainBelowTheThresholdOrAtLevel255) {
    ann->Exp = 1999;
    ApplyLevelGain(1);
    EXPECT_EQ(ann->Level, 1);
    EXPECT_EQ(ann->Exp, 1999);

    // The threshold at level 255 would be 256 * 40 * 25 = 256000, so only the level limit stops
    // this gain. The experience is kept, not reset.
    ann->Level = 255;
    ann->Exp = 8000000;
    ApplyLevelGain(1);
    EXPECT_EQ(ann->Level, 255);
    EXPECT_EQ(ann->POINTS, 0);
    EXPECT_EQ(ann->Exp, 8000000);
    EXPECT_TRUE(Take(1).empty());
    EXPECT_TRUE(Take(2).empty());
}

TEST_F(Stats, PointsThatWouldPass255StopThereAndTheGainCompletes) {
    // SPEED 30 brings 3 points, and 254 + 3 = 257 would not fit a Byte. The message names the
    // resulting total, not the points gained.
    ann->POINTS = 254;
    ann->SPEED = 30;
    ann->Exp = 5000000;
    ApplyLevelGain(1);
    EXPECT_EQ(ann->Level, 2);
    EXPECT_EQ(ann->POINTS, 255);
    EXPECT_EQ(ann->Exp, 0);
    EXPECT_EQ(
        Take(1).back(),
        PlayerText("You have gained a level!  You now have 255 stat points to distribute.", "9"));
}

TEST_F(Stats, UsingAPointRaisesTheStatOfItsKind) {
    struct Case {
        Long kind;
        Byte CharacterRecord::*stat;
        const char* text;
    };
    // Kind 2 is MAGI and kind 3 is SPEED, while PLAYERSTATS lists SPEED before MAGI; the two
    // orders must not be mixed up.
    const Case cases[] = {
        {0, &CharacterRecord::STR, "You have gained more strength!"},
        {1, &CharacterRecord::DEF, "You have gained more defense!"},
        {2, &CharacterRecord::MAGI, "You have gained more magic abilities!"},
        {3, &CharacterRecord::SPEED, "You have gained more speed!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ann->STR = 1;
        ann->DEF = 2;
        ann->SPEED = 3;
        ann->MAGI = 4;
        ann->POINTS = 3;
        const Byte before = (*ann).*c.stat;
        UseStatPoint(1, c.kind);
        EXPECT_EQ((*ann).*c.stat, before + 1);
        // The stats start at 1 + 2 + 3 + 4 = 10, so a sum of 11 proves that no other stat changed.
        EXPECT_EQ(ann->STR + ann->DEF + ann->SPEED + ann->MAGI, 11);
        EXPECT_EQ(ann->POINTS, 2);
        EXPECT_EQ(
            Take(1),
            (std::vector<std::string>{
                PlayerText(c.text, "15"),
                Msg("PLAYERSTATS", {std::to_string(ann->STR), std::to_string(ann->DEF),
                                    std::to_string(ann->SPEED), std::to_string(ann->MAGI)})}));
    }
}

TEST_F(Stats, UsingAPointWithoutPointsOrOnAStatAt255) {
    UseStatPoint(1, 2);
    EXPECT_EQ(ann->MAGI, 10);
    // The stats are sent back even when nothing was trained.
    EXPECT_EQ(Take(1),
              (std::vector<std::string>{PlayerText("You have no skill points to train with!", "12"),
                                        Msg("PLAYERSTATS", {"10", "10", "10", "10"})}));

    ann->POINTS = 1;
    ann->DEF = 255;
    UseStatPoint(1, 1);
    EXPECT_EQ(ann->DEF, 255);
    // At 255 the stat stays put, yet the point is spent and the usual gain message is sent.
    EXPECT_EQ(ann->POINTS, 0);
    EXPECT_EQ(Take(1), (std::vector<std::string>{PlayerText("You have gained more defense!", "15"),
                                                 Msg("PLAYERSTATS", {"10", "255", "10", "10"})}));
}

TEST_F(Stats, AnUnknownStatKindBootsTheSender) {
    for (Long kind : {4, -1}) {
        SCOPED_TRACE(kind);
        SetUp();
        // With points in hand, the boot can only come from the unknown kind and not from a lack of
        // points.
        ann->POINTS = 3;
        transport.closed.clear();
        UseStatPoint(1, kind);
        EXPECT_EQ(transport.closed, std::vector<int>{1});
        EXPECT_EQ(Take(2).front(),
                  Msg("GLOBALMSG", {"Ann/Ann has been booted for (Invalid Point Type)", "15"}));
        EXPECT_EQ(Take(1).back(),
                  Msg("ALERTMSG", {"You have lost your connection with Velmar Engine."}));
    }
}

TEST_F(Stats, StatisticsLines) {
    ann->Level = 3;
    ann->Exp = 120;
    ann->STR = 12;
    ann->DEF = 7;
    ann->MAGI = 9;
    ann->SPEED = 5;
    ann->POINTS = 2;
    ann->HP = 20;
    ann->MP = 15;
    ann->SP = 11;
    SendStatLines(1);
    // Level 3 needs 4 * 35 * 25 = 3500 experience. The critical chance is STR / 2 + level / 2,
    // each rounded down: 6 + 1 = 7. The block chance uses DEF in the same way: 3 + 1 = 4.
    EXPECT_EQ(Take(1), (std::vector<std::string>{
                           PlayerText("-=- Stats for Ann -=-", "15"),
                           PlayerText("Level: 3  Exp: 120/3500", "15"),
                           PlayerText("HP: 20/38  MP: 15/34  SP: 11/30", "15"),
                           PlayerText("STR: 12  DEF: 7  MAGI: 9  SPEED: 5", "15"),
                           PlayerText("Critical Hit Chance: 7%, Block Chance: 4%", "15"),
                       }));
    EXPECT_TRUE(Take(2).empty());
}

TEST_F(Stats, StatisticsChancesAreCappedAt100) {
    struct Case {
        Byte level;
        Byte str;
        Byte def;
        const char* line;
    };
    // Level 201 alone gives exactly 100, level 203 would give 101, and STR 250 would give 125. The
    // last case stays below the cap with 99 + 0 and 98 + 0.
    const Case cases[] = {
        {1, 250, 255, "Critical Hit Chance: 100%, Block Chance: 100%"},
        {201, 0, 1, "Critical Hit Chance: 100%, Block Chance: 100%"},
        {203, 0, 0, "Critical Hit Chance: 100%, Block Chance: 100%"},
        {1, 199, 197, "Critical Hit Chance: 99%, Block Chance: 98%"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        ann->Level = c.level;
        ann->STR = c.str;
        ann->DEF = c.def;
        SendStatLines(1);
        // The line with the chances is the last of the five that SendStatLines sends.
        EXPECT_EQ(Take(1).back(), PlayerText(c.line, "15"));
    }
}

}  // namespace
