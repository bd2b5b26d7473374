// Who each send primitive and text sender reaches, and the messages the text senders build.
#include "server/connections/send_primitives.h"

#include <functional>
#include <set>

#include "common/wire.h"
#include "server/connections/slot_tests.h"
#include "server/support/slot_world.h"

namespace {

// Sends through the free functions under test into a fake transport and reads back which slots got
// what. The constructor builds one small world with slots on maps 5 and 7, one slot in the account
// stage and one whose socket is closing. The tests then compare recipient sets, exact message
// bytes, and the state left after an alert and drop.
class SendPrimitivesTest : public SlotWorldTest {
  protected:
    SendPrimitivesTest() {
        PutInWorld(1, "a", "A", 5);
        PutInWorld(2, "b", "B", 5);
        PutInWorld(3, "c", "C", 7);
        transport_.Connect(4);  // account stage
        // Slot 4 names map 5 without being in the world, so the set {1, 2, 5} for that map also
        // shows that such a slot is passed over.
        Accounts[4].Chars[0].Map = 5;
        PutInWorld(5, "d", "D", 5, AccessModerator);
        PutInWorld(6, "e", "E", 7, AccessHeadAdmin);
        PutInWorld(7, "f", "F", 5, AccessGameMaster);
        // The account stays in the world on map 5 with its access, so only the missing connection
        // keeps slot 7 out of the expected sets.
        transport_.connected.erase(7);  // its socket is closing
    }

    std::set<int> Recipients() {
        std::set<int> reached;
        for (auto& [slot, messages] : transport_.sent) {
            if (!messages.empty()) {
                reached.insert(slot);
            }
        }
        // Emptied on each call, so that one case's messages do not count for the next.
        transport_.sent.clear();
        return reached;
    }
};

TEST_F(SendPrimitivesTest, EachPrimitiveReachesItsSet) {
    struct Case {
        const char* name;
        std::function<void()> send;
        std::set<int> expected;
    };
    const std::vector<Case> cases = {
        {"one in the account stage", [] { SendToSlot(4, "m"); }, {4}},
        {"one that is closing", [] { SendToSlot(7, "m"); }, {}},
        {"one outside the slots", [] { SendToSlot(0, "m"); }, {}},
        {"all in the world", [] { SendToAllInGame("m"); }, {1, 2, 3, 5, 6}},
        {"all but one", [] { SendToAllInGameExcept(2, "m"); }, {1, 3, 5, 6}},
        {"a map", [] { SendToMap(5, "m"); }, {1, 2, 5}},
        {"a map but one", [] { SendToMapExcept(2, 5, "m"); }, {1, 5}},
        {"a map but one who is elsewhere", [] { SendToMapExcept(3, 5, "m"); }, {1, 2, 5}},
        {"administrators", [] { SendAdminText("m", 1); }, {5, 6}},
        {"a map's text", [] { SendMapText(7, "m", 1); }, {3, 6}},
    };
    for (const Case& c : cases) {
        c.send();
        EXPECT_EQ(Recipients(), c.expected) << c.name;
    }
}

TEST_F(SendPrimitivesTest, TextSendersBuildTheirMessagesFromTheUntrimmedText) {
    const std::string text = "  hi there ";
    SendSlotText(4, text, 12);
    EXPECT_EQ(transport_.Take(4),
              std::vector<std::string>{MessageWriter("PLAYERMSG").Text(text).Number(12).Finish()});
    BroadcastText(text, 15);
    EXPECT_EQ(transport_.Take(1),
              std::vector<std::string>{MessageWriter("GLOBALMSG").Text(text).Number(15).Finish()});
    // The broadcast also reached slots 3 and 6, whose lists must be empty before the exact
    // comparisons below.
    transport_.sent.clear();
    SendAdminText(text, 9);
    EXPECT_EQ(transport_.Take(6),
              std::vector<std::string>{MessageWriter("ADMINMSG").Text(text).Number(9).Finish()});
    SendMapText(7, text, 11);
    EXPECT_EQ(transport_.Take(3),
              std::vector<std::string>{MessageWriter("MAPMSG").Text(text).Number(11).Finish()});
    SendToSlot(4, "raw bytes as given");
    EXPECT_EQ(transport_.Take(4), std::vector<std::string>{"raw bytes as given"});
}

TEST_F(SendPrimitivesTest, AlertGoesOutThenTheSlotIsDroppedEvenWhenItIsClosing) {
    SendAlertAndDrop(1, "Go away.");
    EXPECT_EQ(transport_.Take(1),
              std::vector<std::string>{MessageWriter("ALERTMSG").Text("Go away.").Finish()});
    EXPECT_FALSE(IsSlotConnected(1));
    EXPECT_TRUE(Accounts[1].Login.IsBlank());

    // Slot 7 can receive nothing, yet its account is still cleared and the transport is still
    // asked to close it.
    SendAlertAndDrop(7, "Go away.");
    EXPECT_TRUE(transport_.Take(7).empty());
    EXPECT_TRUE(Accounts[7].Login.IsBlank());
    EXPECT_FALSE(Accounts[7].InGame);
    EXPECT_EQ(transport_.closed, (std::vector<int>{1, 7}));
}

}  // namespace
