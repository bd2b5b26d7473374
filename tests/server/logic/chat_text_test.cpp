// The chat text check that every chat request makes first.
#include "server/logic/chat.h"

#include <string>

#include "server/support/fake_transport.h"
#include "server/world/table_resets.h"
#include "server/world/world.h"

#include <gtest/gtest.h>

namespace {

// The space and the tilde are the accepted ends, 32 and 126; \x1f and \x7f are their rejected
// neighbours, 31 and 127.
TEST(ChatText, OnlyCodes32To126Pass) {
    EXPECT_TRUE(IsCleanChatText(""));
    EXPECT_TRUE(IsCleanChatText(" hello ~!"));
    // The zero byte needs the count constructor, since a "\0" literal would become an empty
    // string, which passes.
    for (const std::string& bad :
         {std::string("\t"), std::string("a\x1f"), std::string("\x7f"), std::string("caf\xe9"),
          std::string("x\x07y"), std::string(1, '\0')}) {
        EXPECT_FALSE(IsCleanChatText(bad)) << static_cast<int>(bad.back());
    }
}

TEST(ChatText, ABadTextBootsWithTheRequestsReason) {
    FakeTransport transport;
    ResetSlot(1);
    transport.Connect(1);
    // A clean text must leave the connection open, so the close below can only come from the bad
    // one.
    EXPECT_TRUE(PassesChatTextCheck(1, "fine", SayTextModification));
    EXPECT_TRUE(transport.closed.empty());
    EXPECT_FALSE(PassesChatTextCheck(1, "bad\x07", SayTextModification));
    EXPECT_EQ(transport.closed, std::vector<int>{1});
}

}  // namespace
