// Parties of two as clients form them: invitations, joining, declining and leaving, and every
// refusal, through the dispatcher.
#include "server/logic/parties.h"

#include <string>
#include <utility>
#include <vector>

#include "server/logic/dispatcher.h"
#include "server/logic/world_entry.h"
#include "server/support/slot_world.h"
#include "server/support/wire_messages.h"
#include "server/world/world.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Drives party requests through the dispatcher for three players, Ann, Bob and Cid in slots 1 to
// 3, and compares both the texts they receive and the links stored in their account records. Send
// issues a request and returns the answer to its sender, while messages to the others are taken
// from their own queues. Of reads the three link fields of a slot as one value, so a test can show
// the state after a step or prove that a refusal left it alone. An invitation must come before a
// join, and FormAnnAndBob runs both for tests that start from a party.
std::string Text(const std::string& text, int color = 13) {
    return Msg("PLAYERMSG", {text, std::to_string(color)});
}

// The link as one player's record holds it. An invitation sets partnerSlot on both sides, before
// anyone has joined; inviteSent marks the inviter and stays 1 after the join; partnered becomes 1
// on both sides with the join.
struct PartyFields {
    Long partnerSlot;
    Byte inviteSent;
    Byte partnered;
    friend bool operator==(const PartyFields&, const PartyFields&) = default;
};
// GoogleTest finds this function by its name and argument type and uses it in failure messages.
// The two bytes are widened to int, since a stream would print them as characters.
void PrintTo(const PartyFields& f, std::ostream* out) {
    *out << "{partner " << f.partnerSlot << ", invite " << int{f.inviteSent} << ", partnered "
         << int{f.partnered} << "}";
}

class Parties : public SlotWorldTest {
  protected:
    // Everyone starts at level 10 with player access, so no level or access rule stands in the way
    // unless a test changes it. The last test also calls this directly to start each case afresh.
    void SetUp() override {
        Enter(1, "Ann", 10);
        Enter(2, "Bob", 10);
        Enter(3, "Cid", 10);
    }
    // May be called again for an occupied slot; tests do so to change a player's level or access,
    // or to put another character there.
    void Enter(int slot, const std::string& name, int level, int access = AccessPlayer) {
        PutInWorld(slot, "acct" + std::to_string(slot), name, 1, access);
        Accounts[slot].Chars[1].Level = static_cast<Byte>(level);
    }
    // What the request sends back to its sender, whatever came before it.
    std::vector<std::string> Send(int slot, const std::string& name, const Fields& fields = {}) {
        // Empties the sender's queue alone. What other slots were sent earlier stays queued until
        // the test takes it.
        transport_.Take(slot);
        DispatchRequest(slot, Request(name, fields));
        return transport_.Take(slot);
    }
    PartyFields Of(int slot) {
        const AccountRecord& a = Accounts[slot];
        return {a.PartnerSlot, a.InviteSent, a.Partnered};
    }
    // Ann invites Bob and Bob joins.
    void FormAnnAndBob() {
        // The lower-case name still finds Bob: case does not matter.
        Send(1, "PARTY", {"bob"});
        Send(2, "JOINPARTY");
        // Drops the notice that Bob has joined, so that a test starts with nothing queued for Ann.
        // Send has already emptied Bob's queue.
        transport_.Take(1);
    }
};

TEST_F(Parties, AnInvitationAndAJoinFormTheParty) {
    // The beginning of a name is enough: "bo" finds Bob.
    EXPECT_THAT(Send(1, "PARTY", {"bo"}), ElementsAre(Text("Party request has been sent to Bob.")));
    EXPECT_THAT(transport_.Take(2),
                ElementsAre(Text("Ann wants you to join their party.  Type /join to join, or "
                                 "/leave to decline.")));
    // After the invitation both records name each other, but inviteSent is set for Ann alone. The
    // join then changes nothing except partnered, from 0 to 1 on both sides.
    EXPECT_EQ(Of(1), (PartyFields{2, 1, 0}));
    EXPECT_EQ(Of(2), (PartyFields{1, 0, 0}));

    EXPECT_THAT(Send(2, "JOINPARTY"), ElementsAre(Text("You have joined Ann's party!")));
    EXPECT_THAT(transport_.Take(1), ElementsAre(Text("Bob has joined your party!")));
    EXPECT_EQ(Of(1), (PartyFields{2, 1, 1}));
    EXPECT_EQ(Of(2), (PartyFields{1, 0, 1}));
    EXPECT_THAT(transport_.Take(3), IsEmpty());
}

TEST_F(Parties, InvitationsAreRefusedWithTheirReasons) {
    struct Case {
        const char* what;
        int senderLevel, senderAccess, targetLevel, targetAccess;
        std::string name;
        std::string reply;
    };
    // Access 2 and above is refused on either side, with a different text for the sender than for
    // the target. The level gap counts in both directions: 10 against 16 and 16 against 10 are
    // both 6, one too many.
    const std::vector<Case> cases = {
        {"nobody by that name", 10, 0, 10, 0, "Zed", Text("Player is not online.", 15)},
        {"a game master inviting", 10, 2, 10, 0, "Bob",
         Text("You can't join a party, you are an admin!", 9)},
        {"a game master invited", 10, 0, 10, 2, "Bob", Text("Admins cannot join parties!", 9)},
        {"a head admin invited", 10, 0, 10, 4, "Bob", Text("Admins cannot join parties!", 9)},
        {"six levels above", 10, 0, 16, 0, "Bob",
         Text("There is more then a 5 level gap between you two, party failed.")},
        {"six levels below", 16, 0, 10, 0, "Bob",
         Text("There is more then a 5 level gap between you two, party failed.")},
    };
    for (const Case& c : cases) {
        // Both players are entered anew with the levels and access of this case, replacing those
        // of the case before.
        Enter(1, "Ann", c.senderLevel, c.senderAccess);
        Enter(2, "Bob", c.targetLevel, c.targetAccess);
        EXPECT_THAT(Send(1, "PARTY", {c.name}), ElementsAre(c.reply)) << c.what;
        // A refusal comes before any field is written, so neither record may show a trace of the
        // invitation.
        EXPECT_EQ(Of(1), (PartyFields{0, 0, 0})) << c.what;
        EXPECT_EQ(Of(2), (PartyFields{0, 0, 0})) << c.what;
    }
}

TEST_F(Parties, LevelsFiveApartAndModeratorsMayFormAParty) {
    // Both limits at their edge: a gap of exactly 5 passes, here upwards from 10 to 15 and below
    // downwards from 15 to 10, and moderator access is still low enough.
    Enter(1, "Ann", 10, AccessModerator);
    Enter(2, "Bob", 15, AccessModerator);
    EXPECT_THAT(Send(1, "PARTY", {"Bob"}),
                ElementsAre(Text("Party request has been sent to Bob.")));
    Enter(1, "Ann", 15);
    Enter(2, "Bob", 10);
    EXPECT_THAT(Send(1, "PARTY", {"Bob"}),
                ElementsAre(Text("Party request has been sent to Bob.")));
}

TEST_F(Parties, AnInvitationWithoutANameFieldFindsNobody) {
    transport_.Take(1);
    // Sends the bare command instead of building it with Request, so no name field follows it.
    DispatchRequest(1, "PARTY");
    EXPECT_THAT(transport_.Take(1), ElementsAre(Text("Player is not online.", 15)));
}

TEST_F(Parties, InvitingOneselfDoesNothing) {
    EXPECT_THAT(Send(1, "PARTY", {"ANN"}), IsEmpty());
    // "A" finds Ann herself, so a short form of one's own name is ignored just as silently as the
    // full name.
    EXPECT_THAT(Send(1, "PARTY", {"A"}), IsEmpty());
    EXPECT_EQ(Of(1), (PartyFields{0, 0, 0}));
}

TEST_F(Parties, NoOneInAPartyInvitesOrIsInvited) {
    FormAnnAndBob();
    // Ann sent the invitation and Bob did not, yet both are refused: what counts is partnered,
    // which is set for both.
    EXPECT_THAT(Send(1, "PARTY", {"Cid"}), ElementsAre(Text("You are already in a party!")));
    // Being in a party is tested before the name is looked up.
    EXPECT_THAT(Send(2, "PARTY", {"Zed"}), ElementsAre(Text("You are already in a party!")));
    // Here the sender is free and the target is not, which has its own text.
    EXPECT_THAT(Send(3, "PARTY", {"Ann"}), ElementsAre(Text("Player is already in a party!")));
    EXPECT_EQ(Of(1), (PartyFields{2, 1, 1}));
    EXPECT_EQ(Of(3), (PartyFields{0, 0, 0}));
}

TEST_F(Parties, JoiningIsRefusedWithoutAnInvitationToOneself) {
    // Two different refusals: first Ann has no link at all; after inviting Bob she has one, but
    // inviteSent marks it as her own, and an inviter cannot accept for the invited player.
    EXPECT_THAT(Send(1, "JOINPARTY"), ElementsAre(Text("You have not been invited into a party!")));
    Send(1, "PARTY", {"Bob"});
    EXPECT_THAT(Send(1, "JOINPARTY"),
                ElementsAre(Text("You have not been invited to join a party!")));
    EXPECT_EQ(Of(1), (PartyFields{2, 1, 0}));
}

TEST_F(Parties, ALaterInvitationReplacesTheEarlierOne) {
    Send(1, "PARTY", {"Bob"});
    Send(3, "PARTY", {"Bob"});
    transport_.Take(2);
    // Cid's invitation has overwritten Bob's partnerSlot, 1 became 3, and the join follows that
    // field. Ann is told nothing.
    EXPECT_THAT(Send(2, "JOINPARTY"), ElementsAre(Text("You have joined Cid's party!")));
    EXPECT_THAT(transport_.Take(3), ElementsAre(Text("Bob has joined your party!")));
    EXPECT_THAT(transport_.Take(1), IsEmpty());
    // Ann's request still names Bob: withdrawing it clears Bob's fields too.
    EXPECT_EQ(Of(1), (PartyFields{2, 1, 0}));
    EXPECT_THAT(Send(1, "LEAVEPARTY"), ElementsAre(Text("Declined party request.")));
    EXPECT_THAT(transport_.Take(2), ElementsAre(Text("Ann declined your request.")));
    EXPECT_EQ(Of(1), (PartyFields{0, 0, 0}));
    EXPECT_EQ(Of(2), (PartyFields{0, 0, 0}));
}

TEST_F(Parties, JoiningAnInviterWhoInvitedSomeoneElseFails) {
    Send(1, "PARTY", {"Bob"});
    Send(1, "PARTY", {"Cid"});
    // A join needs the inviter's record to point back. Bob still names slot 1, but Ann's second
    // invitation moved her partnerSlot from 2 to 3, so the two do not match. The failed join
    // leaves both records as they were.
    EXPECT_THAT(Send(2, "JOINPARTY"), ElementsAre(Text("Party failed.")));
    EXPECT_EQ(Of(2), (PartyFields{1, 0, 0}));
    EXPECT_EQ(Of(1), (PartyFields{3, 1, 0}));
}

TEST_F(Parties, TheInvitedPlayerDeclines) {
    Send(1, "PARTY", {"Bob"});
    transport_.Take(1);
    // Declining and leaving are the same request; as partnered is still 0, the texts speak of a
    // declined request. Both records are cleared either way.
    EXPECT_THAT(Send(2, "LEAVEPARTY"), ElementsAre(Text("Declined party request.")));
    EXPECT_THAT(transport_.Take(1), ElementsAre(Text("Bob declined your request.")));
    EXPECT_EQ(Of(1), (PartyFields{0, 0, 0}));
    EXPECT_EQ(Of(2), (PartyFields{0, 0, 0}));
}

TEST_F(Parties, EitherPartnerLeavesTheParty) {
    // The second round can form a party again only because the first one cleared both records.
    for (int leaver : {1, 2}) {
        FormAnnAndBob();
        // Gives the other of slots 1 and 2: 3 - 1 = 2 and 3 - 2 = 1.
        const int other = 3 - leaver;
        const std::string name = leaver == 1 ? "Ann" : "Bob";
        EXPECT_THAT(Send(leaver, "LEAVEPARTY"), ElementsAre(Text("You have left the party.")));
        EXPECT_THAT(transport_.Take(other), ElementsAre(Text(name + " has left the party.")));
        EXPECT_EQ(Of(1), (PartyFields{0, 0, 0}));
        EXPECT_EQ(Of(2), (PartyFields{0, 0, 0}));
    }
    EXPECT_THAT(Send(1, "LEAVEPARTY"), ElementsAre(Text("You are not in a party!")));
}

// Whatever linked Ann to others ends when she leaves the world: her slot's next occupant, Dan,
// never reads a party text meant for her, and those she was linked with are free.
TEST_F(Parties, APlayerWhoLeavesTheWorldTakesEveryPartyLinkAlong) {
    struct Case {
        const char* what;
        std::vector<std::pair<int, std::string>> invitations;  // sender, name invited
        bool joined;
    };
    // The last case is the hard one. Cid's invitation turns Ann's partnerSlot from 2 to 3 while
    // Bob's still names her, so clearing just the player Ann points to would leave Bob linked to
    // her slot.
    const Case cases[] = {
        {"Ann invited Bob", {{1, "Bob"}}, false},
        {"Bob invited Ann", {{2, "Ann"}}, false},
        {"Ann and Bob in a party", {{1, "Bob"}}, true},
        {"Ann invited Bob, then Cid invited Ann", {{1, "Bob"}, {3, "Ann"}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        for (const auto& [sender, name] : c.invitations) {
            Send(sender, "PARTY", {name});
        }
        if (c.joined) {
            Send(2, "JOINPARTY");
        }
        // Drops the party texts so far, so that a farewell found below was sent by the exit.
        transport_.Take(2);
        ExitWorld(1);
        if (c.joined) {
            // Looks for the text among whatever else Bob may have been sent.
            EXPECT_THAT(transport_.Take(2),
                        Contains(Text("Ann has left Velmar Engine, disbanning party.")));
        }
        // Dan takes over slot 1. Links hold slot numbers, so one left behind would now point to
        // him.
        Enter(1, "Dan", 10);
        // Clears the queue of slot 1 once more; the final check then covers just what the requests
        // of Bob and Cid would send to Dan.
        transport_.Take(1);
        EXPECT_EQ(Of(2), (PartyFields{0, 0, 0}));
        EXPECT_EQ(Of(3), (PartyFields{0, 0, 0}));
        EXPECT_THAT(Send(2, "JOINPARTY"),
                    ElementsAre(Text("You have not been invited into a party!")));
        EXPECT_THAT(Send(2, "LEAVEPARTY"), ElementsAre(Text("You are not in a party!")));
        EXPECT_THAT(Send(3, "LEAVEPARTY"), ElementsAre(Text("You are not in a party!")));
        EXPECT_THAT(transport_.Take(1), IsEmpty());
        EXPECT_EQ(Of(1), (PartyFields{0, 0, 0}));
    }
}

}  // namespace
