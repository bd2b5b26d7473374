// Who is behind a character, the statistics game masters see with it, and who else is online.
#include "server/logic/player_info.h"

#include <string>

#include "common/wire.h"
#include "server/logic/vitals.h"
#include "server/support/slot_world.h"
#include "server/world/world.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Checks the answers to two questions, who is behind a character and who else is online, by
// calling the handlers directly with the slot of the player who asks. The fixture puts three
// players of different access into slots 2, 4 and 5 and leaves a fourth connected but outside the
// world. Answers are taken from the asker's queue; in places the queues of others are checked to
// be empty.
std::string Text(const std::string& text, int color) {
    return MessageWriter("PLAYERMSG").Text(text).Number(color).Finish();
}

class PlayerInfo : public SlotWorldTest {
  protected:
    PlayerInfo() {
        Classes.Resize(0);
        // The spaces after the login do not appear in the expected replies: the handler has to
        // trim them.
        PutInWorld(2, "ann_acct  ", "Ann", 1);
        PutInWorld(4, "gm_acct", "Gus", 1, AccessGameMaster);
        PutInWorld(5, "mod_acct", "Mona", 2, AccessModerator);
        CharacterRecord& mona = Accounts[5].Chars[1];
        mona.Level = 20;
        mona.Exp = 1234;
        mona.STR = 250;
        mona.DEF = 10;
        mona.MAGI = 5;
        mona.SPEED = 7;
        mona.HP = 3;
        mona.MP = 0;
        mona.SP = 9;
        // This slot must neither be found by name nor counted as online, though it is connected
        // and has a login.
        transport_.Connect(7);  // logged in, choosing a character
        Accounts[7].Login = "late";
    }
};

TEST_F(PlayerInfo, APlayerSeesOnlyTheAccountBehindACharacterEvenAnAdministrators) {
    // A leading space and the case are ignored, and the beginning of a name is enough: " mo" finds
    // Mona. Her moderator access does not hide her account.
    HandlePlayerInfoRequest(2, " mo");
    EXPECT_THAT(transport_.Take(2), ElementsAre(Text("Account: mod_acct, Name: Mona", 10)));
    HandlePlayerInfoRequest(5, "Ann");  // a moderator sees no statistics either
    EXPECT_THAT(transport_.Take(5), ElementsAre(Text("Account: ann_acct, Name: Ann", 10)));
    EXPECT_THAT(transport_.Take(4), IsEmpty());
}

TEST_F(PlayerInfo, AGameMasterAlsoSeesTheTargetsStatistics) {
    // The six texts must arrive in this order. The full vitals are computed with the same
    // functions the server offers, while the experience needed is written out: 272 x 21 x 25 =
    // 142800.
    HandlePlayerInfoRequest(4, "MONA");
    EXPECT_THAT(
        transport_.Take(4),
        ElementsAre(
            Text("Account: mod_acct, Name: Mona", 10), Text("-=- Stats for Mona -=-", 10),
            // (10 + 250 + 5 + 7 + 0 points) x 21 x 25
            Text("Level: 20  Exp: 1234/142800", 10),
            Text("HP: 3/" + std::to_string(CharFullHP(5)) + "  MP: 0/" +
                     std::to_string(CharFullMP(5)) + "  SP: 9/" + std::to_string(CharFullSP(5)),
                 10),
            Text("STR: 250  DEF: 10  MAGI: 5  SPEED: 7", 10),
            Text("Critical Hit Chance: 100%, Block Chance: 15%", 10)));
    EXPECT_THAT(transport_.Take(5), IsEmpty());
}

TEST_F(PlayerInfo, AnEmptyNameAsksAboutTheFirstPlayerInTheWorld) {
    HandlePlayerInfoRequest(5, "");
    EXPECT_THAT(transport_.Take(5), ElementsAre(Text("Account: ann_acct, Name: Ann", 10)));
    // A name of spaces is trimmed to nothing and then matches the lowest slot in the world, here
    // slot 2 itself.
    HandlePlayerInfoRequest(2, " ");  // the first player may be the one who asks
    EXPECT_THAT(transport_.Take(2), ElementsAre(Text("Account: ann_acct, Name: Ann", 10)));
}

TEST_F(PlayerInfo, ANameNobodyInTheWorldHasIsAnsweredPlayerIsNotOnline) {
    // "late" is a login, not the name of a character in the world, and "Annabel" is longer than
    // Ann: a name matches when it begins with the text asked for, not the other way round.
    for (const char* name : {"Zed", "late", "Annabel"}) {
        HandlePlayerInfoRequest(4, name);
        EXPECT_THAT(transport_.Take(4), ElementsAre(Text("Player is not online.", 15))) << name;
    }
}

TEST_F(PlayerInfo, WhosOnlineNamesTheOtherPlayersInTheWorldInSlotOrder) {
    HandleWhosOnline(4);
    // Gus, who asks, is left out, and so is slot 7, which is not in the world.
    EXPECT_THAT(transport_.Take(4),
                ElementsAre(Text("There are 2 other players online: Ann, Mona.", 13)));
    // The connection is kept apart from the slot's record, so both are removed to make the player
    // truly gone.
    for (int slot : {2, 5}) {
        ResetSlot(slot);
        transport_.connected.erase(slot);
    }
    HandleWhosOnline(4);
    EXPECT_THAT(transport_.Take(4), ElementsAre(Text("There are no other players online.", 13)));
    EXPECT_THAT(transport_.Take(7), IsEmpty());
}

}  // namespace
