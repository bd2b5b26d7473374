// Accepting, screening, the status probe, flood control, dropping and booting over a fake
// transport and a test clock.
#include "server/connections/player_connections.h"

#include <limits>

#include "common/wire.h"
#include "server/connections/console_log.h"
#include "server/connections/slot_tests.h"
#include "server/support/slot_world.h"

namespace {

// Feeds bytes and connections into the slot functions directly and reads the outcome from the fake
// transport, the log and the Accounts entries. Time is the variable now_, which the tests move by
// hand, so the flood window is checked to the millisecond without waiting. PutInWorld makes a slot
// a playing character, while Connect alone leaves it connected outside the world, and several
// expectations turn on that difference. Work that follows a leave save is seen only after
// FinishBackgroundWork.
const std::string End(1, PacketTerminator);

const std::string LostConnectionAlert =
    MessageWriter("ALERTMSG").Text("You have lost your connection with Velmar Engine.").Finish();

// The name is given as login/character for a player in the world: "bob/Bob" and "Hacking" give
// "bob/Bob has been booted for (Hacking)".
std::string BootLine(const std::string& who, const std::string& reason) {
    return MessageWriter("GLOBALMSG")
        .Text(who + " has been booted for (" + reason + ")")
        .Number(15)
        .Finish();
}

// count messages of an unknown request, which the dispatcher ignores.
std::string Messages(int count) {
    std::string bytes;
    for (int i = 0; i < count; ++i) {
        bytes += MessageWriter("idle").Finish();
    }
    return bytes;
}

using PlayerConnectionsTest = SlotWorldTest;

TEST_F(PlayerConnectionsTest, ProbeGetsThePlayerCountInThreeCharactersAndIsClosed) {
    struct Case {
        int players;
        std::string reply;
    };
    // The count follows a blank and is filled up to three characters, so one digit gets a blank on
    // both sides and two digits only the one in front.
    for (const Case& c : {Case{0, " 0 "}, Case{5, " 5 "}, Case{12, " 12"}}) {
        for (int slot = 1; slot <= c.players; ++slot) {
            PutInWorld(slot, "p" + std::to_string(slot), "P" + std::to_string(slot));
        }
        transport_.Connect(40);  // connected, not in the world: not counted
        transport_.Connect(50);
        ReceiveSlotData(50, "top");
        EXPECT_EQ(transport_.Take(50), std::vector<std::string>{c.reply}) << c.players;
        EXPECT_FALSE(IsSlotConnected(50));
        EXPECT_TRUE(IsSlotConnected(40));
        // Frees slots 40 and 50 and the players for the next row, which puts its own players in
        // again from slot 1.
        transport_.connected.clear();
    }
}

TEST_F(PlayerConnectionsTest, OnlyAnArrivalOfExactlyTopIsAProbe) {
    // Near misses of the probe: other case, a terminator, a leading blank and an extra character.
    // Each is taken as ordinary data, with no reply and no closing.
    for (const std::string& arrival :
         std::vector<std::string>{"TOP", "top" + End, " top", "topx"}) {
        transport_.Connect(1);
        ReceiveSlotData(1, arrival);
        EXPECT_TRUE(IsSlotConnected(1)) << arrival;
        EXPECT_TRUE(transport_.Take(1).empty()) << arrival;
        // An arrival without a terminator stays in the buffer, so it is cleared before the next
        // row.
        ResetSlot(1);
    }
    // The text goes into the buffer as ordinary data.
    ReceiveSlotData(1, "TOP");
    EXPECT_EQ(Accounts[1].RecvBuffer.Pending(), "TOP");
    // Joins the waiting text to the complete message "TOPtop", which is taken out of the buffer
    // and leaves nothing behind.
    ReceiveSlotData(1, "top" + End);
    EXPECT_EQ(Accounts[1].RecvBuffer.Pending(), "");
}

// Each case: an opening arrival opens the flood window at now_; the later arrivals come at the
// given offsets from it.
struct FloodCase {
    const char* name;
    // The rows expect the limits to hold for 0 only; 1 and 4 pass with counts that would boot.
    int access;
    std::vector<std::pair<int, std::string>> arrivals;  // ms after the opening, bytes
    const char* bootReason;                             // nullptr: not booted
};

TEST_F(PlayerConnectionsTest, FloodControlBootsOnlyPlayersBeyondTheWindowsLimits) {
    // 994 letters plus seven bytes for the request's name and framing.
    const std::string bytes1001 = MessageWriter("idle").Text(std::string(994, 'x')).Finish();
    // Cutting the first letter leaves one whole message of an equally unknown request, a byte
    // shorter.
    const std::string bytes1000 = bytes1001.substr(1);
    ASSERT_EQ(bytes1001.size(), 1001u);
    // The rows fix the limits at 25 messages and 1000 bytes within a window shorter than 1000 ms.
    // Two arrivals of 13 messages make 26 and boot, while 20 and then 20 more at 1000 ms pass,
    // because the second lot opens a new window.
    const std::vector<FloodCase> cases = {
        {"25 messages are allowed", 0, {{10, Messages(25)}}, nullptr},
        {"26 messages boot", 0, {{10, Messages(26)}}, "Packet Flooding"},
        {"30 in one arrival boot", 0, {{999, Messages(30)}}, "Packet Flooding"},
        {"messages add up across arrivals",
         0,
         {{10, Messages(13)}, {20, Messages(13)}},
         "Packet Flooding"},
        {"empty messages count", 0, {{10, std::string(26, PacketTerminator)}}, "Packet Flooding"},
        {"1000 bytes are allowed", 0, {{10, bytes1000}}, nullptr},
        {"1001 bytes boot", 0, {{10, bytes1001}}, "Data Flooding"},
        {"bytes add up across arrivals", 0, {{10, "abc"}, {20, bytes1000}}, "Data Flooding"},
        {"bytes are tested first", 0, {{10, Messages(20) + bytes1001}}, "Data Flooding"},
        {"1000 ms later a new window opens", 0, {{1000, Messages(30) + bytes1001}}, nullptr},
        {"counts of the old window are discarded",
         0,
         {{10, Messages(20)}, {1000, Messages(20)}},
         nullptr},
        {"moderator is never tested", 1, {{10, Messages(30) + bytes1001}}, nullptr},
        {"head admin is never tested", 4, {{10, Messages(40)}}, nullptr},
    };
    for (const FloodCase& c : cases) {
        SCOPED_TRACE(c.name);
        PutInWorld(1, "bob", "Bob", 1, c.access);
        const std::int32_t opened = now_;
        // The arrival that opens a window is not counted in it: this message and the 25 of the
        // first row make 26, and the player stays.
        ReceiveSlotData(1, Messages(1));
        for (const auto& [offset, bytes] : c.arrivals) {
            now_ = opened + offset;
            ReceiveSlotData(1, bytes);
        }
        const auto sent = transport_.Take(1);
        if (c.bootReason == nullptr) {
            EXPECT_TRUE(sent.empty());
            EXPECT_TRUE(IsSlotConnected(1));
        } else {
            // The booted player is still in the world when the line goes out, so he hears it
            // himself before the alert.
            EXPECT_EQ(sent, (std::vector<std::string>{BootLine("bob/Bob", c.bootReason),
                                                      LostConnectionAlert}));
            EXPECT_FALSE(IsSlotConnected(1));
            EXPECT_TRUE(Accounts[1].Login.IsBlank());
        }
        ResetSlot(1);
        // Moves well past this row's window, so that the next row's first arrival opens one of its
        // own.
        now_ += 5000;
    }
}

TEST_F(PlayerConnectionsTest, FloodWindowFollowsTheTickAcrossItsWrap) {
    transport_.Connect(1);
    // The tick is a signed 32-bit count that jumps from its maximum to its minimum. From 100
    // before the end to 100 after the start is 100 + 1 + 100 = 201 ms, still the same window.
    now_ = std::numeric_limits<std::int32_t>::max() - 100;
    ReceiveSlotData(1, Messages(1));                        // opens the window just before the wrap
    now_ = std::numeric_limits<std::int32_t>::min() + 100;  // 201 ms later
    ReceiveSlotData(1, Messages(30));
    // The slot is connected but not in the world, so no boot line is heard, only the alert.
    EXPECT_EQ(transport_.Take(1), std::vector<std::string>{LostConnectionAlert});

    transport_.Connect(2);
    now_ = std::numeric_limits<std::int32_t>::max() - 100;
    ReceiveSlotData(2, Messages(1));
    now_ = std::numeric_limits<std::int32_t>::min() + 900;  // 1001 ms later: a new window
    // Thirty messages would boot inside a window, but as the opening arrival they are not counted.
    ReceiveSlotData(2, Messages(30));
    EXPECT_TRUE(IsSlotConnected(2));
    EXPECT_EQ(Accounts[2].FloodWindowStart, now_);
    ReceiveSlotData(2, Messages(26));  // within the new window
    EXPECT_FALSE(IsSlotConnected(2));
}

TEST_F(PlayerConnectionsTest, DataOnASlotThatIsNotConnectedIsNotRead) {
    // Enough messages to flood and an unfinished one: had any of it been read, the buffer, the
    // window start or the closed list would show it.
    ReceiveSlotData(3, Messages(30) + "part");
    EXPECT_TRUE(Accounts[3].RecvBuffer.Empty());
    EXPECT_EQ(Accounts[3].FloodWindowStart, 0);
    EXPECT_TRUE(transport_.closed.empty());
}

TEST_F(PlayerConnectionsTest, BanListTurnsAwayAddressesThatBeginWithAnEntry) {
    // An entry is the text before the comma and is compared with the start of the address.
    WriteBanList("10.0.0.,Server\r\n192.168.1.,Bob\r\n");
    transport_.Connect(1, "192.168.1.40");
    ScreenNewConnection(1);
    EXPECT_EQ(transport_.Take(1),
              std::vector<std::string>{
                  MessageWriter("ALERTMSG")
                      .Text("You have been banned from Velmar Engine, and can no longer play.")
                      .Finish()});
    EXPECT_FALSE(IsSlotConnected(1));
    EXPECT_EQ(log_, std::vector<std::string>{"Connection from 192.168.1.40 has been terminated."});

    log_.clear();
    // Shares "192.168.1" with the second entry but has a 0 where the entry has its last dot, so it
    // is let in. Without that dot the entry would match this address too.
    transport_.Connect(2, "192.168.10.4");
    ScreenNewConnection(2);
    EXPECT_TRUE(transport_.Take(2).empty());
    EXPECT_TRUE(IsSlotConnected(2));
    EXPECT_EQ(log_, std::vector<std::string>{"Received connection from 192.168.10.4."});
}

TEST_F(PlayerConnectionsTest, BootTellsEveryoneInTheWorldThenAlertsAndDrops) {
    PutInWorld(1, "ann", "Ann", 1);
    PutInWorld(2, "bob", "Bob", 2);
    PutInWorld(3, "cy", "Cy", 3);
    transport_.Connect(4);  // account stage: hears nothing
    BootWithReason(2, "Hacking");
    FinishBackgroundWork();  // the departure is told once the leave save is back
    const std::string line = BootLine("bob/Bob", "Hacking");
    // The boot line, then the booted player's departure.
    const std::vector<std::string> heard{
        line, MessageWriter("GLOBALMSG").Text("Bob has left Velmar Engine!").Number(8).Finish(),
        MessageWriter("PLAYERDATA")
            .Number(2)
            .Text("")
            .Number(0)
            .Number(0)
            .Number(0)
            .Number(0)
            .Number(0)
            .Number(0)
            .Number(0)
            .Finish()};
    EXPECT_EQ(transport_.Take(1), heard);
    EXPECT_EQ(transport_.Take(3), heard);
    // The booted player gets the line and the alert but not his own departure, which goes to those
    // who stay.
    EXPECT_EQ(transport_.Take(2), (std::vector<std::string>{line, LostConnectionAlert}));
    EXPECT_TRUE(transport_.Take(4).empty());
    EXPECT_FALSE(IsSlotConnected(2));
    EXPECT_TRUE(Accounts[2].Login.IsBlank());
    EXPECT_FALSE(Accounts[2].InGame);

    // Outside the world only the alert goes, and to that slot only.
    BootWithReason(4, "Hacking");
    EXPECT_EQ(transport_.Take(4), std::vector<std::string>{LostConnectionAlert});
    EXPECT_TRUE(transport_.Take(1).empty());

    // Numbers below the first slot are ignored, with nothing sent.
    BootWithReason(0, "Hacking");
    BootWithReason(-1, "Hacking");
    EXPECT_TRUE(transport_.Take(1).empty());
}

TEST_F(PlayerConnectionsTest, DropLogsTheAddressClosesRefreshesTheCaptionAndEmptiesTheSlot) {
    int captions = 0;
    // The callback refers to a local of this test, so it is taken out again right after the drop.
    SetCaptionRefresher([&] { ++captions; });
    PutInWorld(5, "bob", "Bob");
    transport_.addresses[5] = "10.0.0.7";
    // There is no terminator in this text, so it stays in the buffer as an unfinished message for
    // the drop to clear.
    Accounts[5].RecvBuffer.Receive("half a mess", [](std::string) { return true; });
    // The count is compared with its earlier value, as only the rise by one matters.
    const std::uint32_t drops = SlotDropCount(5);
    DropSlot(5);
    SetCaptionRefresher(nullptr);
    // Checked before the background work is finished, when only the address line may be there; the
    // departure line follows the save.
    EXPECT_EQ(log_, (std::vector<std::string>{"Connection from 10.0.0.7 has been terminated."}));
    FinishBackgroundWork();  // the departure is told once the leave save is back
    EXPECT_EQ(log_.back(), "Bob has disconnected from Velmar Engine.");
    EXPECT_EQ(transport_.closed, std::vector<int>{5});
    EXPECT_EQ(captions, 1);
    EXPECT_EQ(SlotDropCount(5), drops + 1);
    EXPECT_TRUE(Accounts[5].Login.IsBlank());
    EXPECT_TRUE(Accounts[5].RecvBuffer.Empty());
    EXPECT_EQ(Accounts[5].CharNum, 0);

    log_.clear();
    // Slots run from 1 to SlotCount; the numbers just outside are ignored without a log line.
    DropSlot(0);
    DropSlot(SlotCount + 1);
    EXPECT_TRUE(log_.empty());
}

TEST_F(PlayerConnectionsTest, NewConnectionTakesTheLowestFreeSlotAndNothingOfItsLastOccupant) {
    for (int slot = 1; slot <= SlotCount; ++slot) {
        transport_.Connect(slot);
    }
    // Zero means that no slot is free, and nobody is dropped to make room.
    EXPECT_EQ(TakeSlotForNewConnection(), 0);
    EXPECT_TRUE(log_.empty());
    EXPECT_TRUE(transport_.closed.empty());

    // Slot 9 was left cleanly; slot 4's socket failed while its player was still in the world.
    transport_.connected.erase(9);
    PutInWorld(4, "bob", "Bob");
    // Erasing the slot from the connected set alone imitates a failed socket: the account data
    // stays as it was, since no drop has run.
    transport_.connected.erase(4);
    // Slot 4 is lower than 9 and so is chosen, although it still holds Bob. Taking it drops him
    // first, which is where the log line comes from.
    EXPECT_EQ(TakeSlotForNewConnection(), 4);
    EXPECT_FALSE(Accounts[4].InGame);
    EXPECT_TRUE(Accounts[4].Login.IsBlank());
    EXPECT_EQ(Accounts[4].CharNum, 0);
    EXPECT_EQ(log_, (std::vector<std::string>{"Connection from 127.0.0.1 has been terminated."}));

    // Half a message from the last connection is not glued to the next one's first.
    transport_.Connect(4);
    // Without a terminator this stays pending; left there, it would become the beginning of the
    // next connection's first message.
    ReceiveSlotData(4, "playermo");
    transport_.connected.erase(4);
    EXPECT_EQ(TakeSlotForNewConnection(), 4);
    EXPECT_TRUE(Accounts[4].RecvBuffer.Empty());
    EXPECT_EQ(Accounts[4].FloodWindowStart, 0);

    // A slot reset as it should be is taken without a drop.
    log_.clear();
    // Occupies slot 4 again, which leaves 9 as the lowest free one.
    transport_.Connect(4);
    EXPECT_EQ(TakeSlotForNewConnection(), 9);
    EXPECT_TRUE(log_.empty());
}

}  // namespace
