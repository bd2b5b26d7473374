// Message writing, splitting and cutting.
#include "common/wire.h"

#include "common/game_constants.h"

#include <gtest/gtest.h>

namespace {

// Checks the message format from both ends: MessageWriter builds name and fields with a separator
// after each and one end character, ReceiveBuffer cuts arriving bytes at the end characters, and
// SplitMessage breaks a cut message into pieces. The receive tests feed bytes through a handler
// whose return value decides whether cutting goes on. Bytes without an end character stay in the
// buffer for the next arrival, so a buffer has to live across calls.
const std::string Sep(1, FieldSeparator);
const std::string End(1, PacketTerminator);

// Returning true from the handler keeps the cutting going, so one call collects every message the
// arrival completes; the buffer belongs to the caller and keeps the unfinished tail.
std::vector<std::string> CutAll(ReceiveBuffer& buffer, std::string_view arrival) {
    std::vector<std::string> messages;
    buffer.Receive(arrival, [&](std::string message) {
        messages.push_back(std::move(message));
        return true;
    });
    return messages;
}

TEST(MessageWriter, WritesNameAndFieldsEachFollowedBySeparatorThenEnd) {
    EXPECT_EQ(MessageWriter("INGAME").Finish(), "INGAME" + Sep + End);
    FixedText<20> name("Bob");
    EXPECT_EQ(MessageWriter("PLAYERDATA").Number(3).Text(name).Text("  hi ").Number(-5).Finish(),
              "PLAYERDATA" + Sep + "3" + Sep + "Bob" + Sep + "  hi " + Sep + "-5" + Sep + End);
    // The cast picks a one-byte type, which must come out as the digits 255 and not as a single
    // character.
    EXPECT_EQ(MessageWriter("X").Number(static_cast<Byte>(255)).Number(0).Finish(),
              "X" + Sep + "255" + Sep + "0" + Sep + End);
}

TEST(MessageWriter, LeavesSeparatorAndEndCharacterOutOfTexts) {
    // Left in place, the separator would shift the 3 into a later field and the end character
    // would cut the message in two.
    const std::string text = std::string("a") + FieldSeparator + "b" + PacketTerminator + "c";
    EXPECT_EQ(MessageWriter("MAPMSG").Text(text).Number(3).Finish(),
              "MAPMSG" + Sep + "abc" + Sep + "3" + Sep + End);
}

TEST(SplitMessage, GivesNameFieldsAndTheEmptyLastPiece) {
    const auto pieces = SplitMessage("PLAYERDATA" + Sep + "3" + Sep + Sep + "0" + Sep);
    EXPECT_EQ(pieces, (std::vector<std::string>{"PLAYERDATA", "3", "", "0", ""}));
    EXPECT_EQ(SplitMessage("INGAME" + Sep), (std::vector<std::string>{"INGAME", ""}));
    // Index 9 lies past the five pieces, and a missing piece reads as empty text.
    EXPECT_EQ(PieceOr(pieces, 9), "");
}

TEST(ReceiveBuffer, MessageSplitAtEveryByteArrivesOnceWhole) {
    const std::string message = "LOGINOK" + Sep + "5" + Sep;
    const std::string wire = message + End;
    // Both ends are included, so at cut 0 the first arrival is empty and at the full size the
    // second one is.
    for (std::size_t cut = 0; cut <= wire.size(); ++cut) {
        ReceiveBuffer buffer;
        auto first = CutAll(buffer, wire.substr(0, cut));
        auto second = CutAll(buffer, wire.substr(cut));
        first.insert(first.end(), second.begin(), second.end());
        ASSERT_EQ(first, std::vector<std::string>{message}) << "cut at " << cut;
        EXPECT_TRUE(buffer.Empty());
    }
}

TEST(ReceiveBuffer, SeveralMessagesInOrderEmptyOnesReportedAndTailKept) {
    ReceiveBuffer buffer;
    const auto got =
        CutAll(buffer, "a" + Sep + End + End + "b" + Sep + End + "c" + Sep + End + "par");
    EXPECT_EQ(got, (std::vector<std::string>{"a" + Sep, "", "b" + Sep, "c" + Sep}));
    EXPECT_EQ(buffer.Pending(), "par");
}

TEST(ReceiveBuffer, NextMessageIsLookedForOnlyAfterTheHandlerReturns) {
    ReceiveBuffer buffer;
    std::vector<std::string> seen;
    bool nested = false;
    buffer.Receive("one" + End + "two" + End, [&](std::string message) {
        seen.push_back(message);
        if (!nested) {
            // A nested arrival while the first handler runs takes its messages out too.
            nested = true;
            // The nested bytes are appended behind "two", which is still waiting, so the inner
            // handler gets "two", "three" and "four" and the outer call finds nothing left when it
            // resumes.
            buffer.Receive("three" + End + "four" + End, [&](std::string inner) {
                seen.push_back(inner);
                return true;
            });
        }
        return true;
    });
    EXPECT_EQ(seen, (std::vector<std::string>{"one", "two", "three", "four"}));
    EXPECT_TRUE(buffer.Empty());
}

TEST(ReceiveBuffer, StoppingLeavesTheRestInTheBuffer) {
    ReceiveBuffer buffer;
    int calls = 0;
    buffer.Receive("one" + End + "two" + End, [&](std::string) {
        ++calls;
        return false;
    });
    EXPECT_EQ(calls, 1);
    // The message that was handed over is gone even though its handler returned false; only what
    // follows it stays.
    EXPECT_EQ(buffer.Pending(), "two" + End);
}

TEST(ReceiveBuffer, OverLongMessageIsDroppedWholeAndLaterOnesStillCut) {
    ReceiveBuffer buffer;
    const std::string huge(MaxMessageLength + 10, 'x');
    auto got = CutAll(buffer, huge.substr(0, 20000));
    EXPECT_TRUE(got.empty());
    // "tail" still belongs to the over-long message and is dropped with it. Its end character
    // yields one empty message, after which "next" is cut normally.
    got = CutAll(buffer, huge.substr(20000) + "tail" + End + "next" + Sep + End);
    EXPECT_EQ(got, (std::vector<std::string>{"", "next" + Sep}));
    // Exactly the limit still passes.
    got = CutAll(buffer, std::string(MaxMessageLength, 'y') + End);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].size(), MaxMessageLength);
}

}  // namespace
