// The chat channels: who receives each text, in which colour, and what the logs and the console
// keep; the boots for bad characters; private messages and their name lookups.
#include "server/logic/chat.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "common/wire.h"
#include "server/support/slot_world.h"
#include "server/world/server_logs.h"
#include "server/world/world.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using ::testing::Contains;
using ::testing::Each;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;

// Builds the whole message a slot should receive, the message name, one text field and then the
// colour as a number, so a wrong channel, text or colour fails the same comparison.
std::string Text(const char* name, const std::string& text, int color) {
    return MessageWriter(name).Text(text).Number(color).Finish();
}

// The slots of the chat world: Ann and Bob on map 5, Cal (a moderator) and Dee on map 6, Eve (a
// head administrator) on map 7, and slot 8 connected but still choosing a character.
constexpr int Ann = 1, Bob = 2, Cal = 3, Dee = 4, Eve = 6, Choosing = 8;
// Choosing is watched although no channel should reach it, so a text sent to every connected slot
// instead of every player in the world is caught. A player a test adds in another slot, such as 9,
// must be read separately.
const std::vector<int> Watched{Ann, Bob, Cal, Dee, Eve, Choosing};

class ChatWorld : public SlotWorldTest {
  protected:
    // FileLoggingOn outlives the fixture, so the constructor turns it on and the destructor turns
    // it off again for whatever test runs next.
    ChatWorld() {
        PutInWorld(Ann, "ann_acct", "Ann", 5);
        PutInWorld(Bob, "bob_acct", "Bob", 5);
        PutInWorld(Cal, "cal_acct", "Cal", 6, AccessModerator);
        PutInWorld(Dee, "dee_acct", "Dee", 6);
        PutInWorld(Eve, "eve_acct", "Eve", 7, AccessHeadAdmin);
        transport_.Connect(Choosing);
        Accounts[Choosing].Login = "late";
        std::filesystem::create_directories(PathInProgramFolder("logs"));
        FileLoggingOn = true;
    }
    ~ChatWorld() override { FileLoggingOn = false; }

    // The log's lines without the time of day in front of each.
    std::vector<std::string> LogLines(const char* fileName) const {
        // A missing file gives no lines, so an IsEmpty check passes whether the log was never
        // created or has nothing in it. Binary mode leaves any carriage return in place, to be
        // dropped below.
        std::ifstream in(PathInProgramFolder(std::string("logs/") + fileName), std::ios::binary);
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);) {
            if (!line.empty() && line.back() == '\r') {
                line.pop_back();
            }
            // substr(10) would throw on a line shorter than the ten-character time prefix, and a
            // line of exactly ten would become an empty text. Both are marked instead, so the
            // failure shows the odd line.
            lines.push_back(line.size() > 10 ? line.substr(10) : "<short line> " + line);
        }
        return lines;
    }

    // Each watched slot has received exactly `message` when it is among `recipients`, else
    // nothing.
    void ExpectOnlyTo(const std::set<int>& recipients, const std::string& message) {
        // Take empties a slot's queue, so each call judges only what arrived since the last one.
        // With no recipients every watched slot must be empty and `message` is never compared.
        for (int slot : Watched) {
            const auto sent = transport_.Take(slot);
            if (recipients.count(slot) != 0) {
                EXPECT_THAT(sent, ElementsAre(message)) << "slot " << slot;
            } else {
                EXPECT_THAT(sent, IsEmpty()) << "slot " << slot;
            }
        }
    }
};

TEST_F(ChatWorld, EachChannelReachesItsRecipientsInItsColourAndIsLoggedWhereItBelongs) {
    // One request and all its expected traces: `logLine` is the only line in `logFile`, and
    // `console` is everything printed there, with an empty list meaning nothing.
    struct Case {
        const char* label;
        std::function<void()> send;
        std::string message;
        std::set<int> recipients;
        const char* logFile;
        std::string logLine;
        std::vector<std::string> console;
    };
    const std::set<int> everyone{Ann, Bob, Cal, Dee, Eve};
    // Texts must come through untrimmed: "Ann: " followed by "  anyone? " gives three spaces after
    // the colon and keeps the one at the end. The map channels follow the sender's map, so Dee's
    // emote on map 6 reaches Cal and Dee, while the admin text goes by access to Cal and Eve.
    const std::vector<Case> cases{
        {"say",
         [] { HandleSayMsg(Ann, "hello there"); },
         Text("MAPMSG", "Ann says, 'hello there'", 7),
         {Ann, Bob},
         PlayerLog,
         "Map #5: Ann says, 'hello there'",
         {}},
        {"say nothing",
         [] { HandleSayMsg(Bob, ""); },
         Text("MAPMSG", "Bob says, ''", 7),
         {Ann, Bob},
         PlayerLog,
         "Map #5: Bob says, ''",
         {}},
        {"emote",
         [] { HandleEmoteMsg(Dee, "waves"); },
         Text("MAPMSG", "Dee waves", 11),
         {Cal, Dee},
         PlayerLog,
         "Map #6: Dee waves",
         {}},
        {"broadcast",
         [] { HandleBroadcastMsg(Ann, "  anyone? "); },
         Text("GLOBALMSG", "Ann:   anyone? ", 13),
         everyone,
         PlayerLog,
         "Ann:   anyone? ",
         {"Ann:   anyone? "}},
        {"global",
         [] { HandleGlobalMsg(Cal, "server news"); },
         Text("GLOBALMSG", "(global) Cal: server news", 9),
         everyone,
         AdminLog,
         "(global) Cal: server news",
         {"(global) Cal: server news"}},
        {"admin",
         [] { HandleAdminMsg(Eve, "psst"); },
         Text("ADMINMSG", "(admin Eve) psst", 11),
         {Cal, Eve},
         AdminLog,
         "(admin Eve) psst",
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // The cases share one world, so the logs and console lines of the previous case are
        // cleared before the exact comparisons below.
        std::filesystem::remove_all(PathInProgramFolder("logs"));
        std::filesystem::create_directories(PathInProgramFolder("logs"));
        log_.clear();
        c.send();
        ExpectOnlyTo(c.recipients, c.message);
        EXPECT_THAT(LogLines(c.logFile), ElementsAre(c.logLine));
        // The other log must stay empty: for "say" that is AdminLog, for "global" PlayerLog. The
        // string_view makes the comparison one of contents, not of pointers.
        EXPECT_THAT(LogLines(std::string_view(c.logFile) == PlayerLog ? AdminLog : PlayerLog),
                    IsEmpty());
        EXPECT_EQ(log_, c.console);
    }
}

TEST_F(ChatWorld, WithLoggingOffTheTextsStillGoOut) {
    FileLoggingOn = false;
    HandleSayMsg(Ann, "quiet");
    ExpectOnlyTo({Ann, Bob}, Text("MAPMSG", "Ann says, 'quiet'", 7));
    // Looks for the file itself, because LogLines would also be empty for a file that was created
    // but not written.
    EXPECT_FALSE(std::filesystem::exists(PathInProgramFolder("logs/player.log")));
}

TEST_F(ChatWorld, ABadCharacterBootsTheSenderAndNoPartOfTheTextGoesAnywhere) {
    struct Case {
        std::function<void(std::string_view)> send;
        const char* reason;
    };
    // Cal sends every request because a moderator may use the staff channels, so only the bad text
    // can be what stops them.
    const std::vector<Case> cases{
        {[](std::string_view t) { HandleSayMsg(Cal, t); }, "Say Text Modification"},
        {[](std::string_view t) { HandleEmoteMsg(Cal, t); }, "Emote Text Modification"},
        {[](std::string_view t) { HandleBroadcastMsg(Cal, t); }, "Broadcast Text Modification"},
        {[](std::string_view t) { HandleGlobalMsg(Cal, t); }, "Global Text Modification"},
        {[](std::string_view t) { HandleAdminMsg(Cal, t); }, "Admin Text Modification"},
        {[](std::string_view t) { HandlePlayerMsg(Cal, "Ann", t); },
         "Player Msg Text Modification"},
    };
    // Each bad text starts with the clean "zqx", which must not turn up anywhere.
    for (const std::string& bad : {std::string("zqx\there"), std::string("zqx caf\xe9"),
                                   std::string("zqx\x7f"), std::string("zqx\x07")}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.reason) + " / " + bad);
            // The previous pass booted Cal, so he has to enter the world again before he can send
            // the next request. The log files are not cleared, as the checks on them only require
            // that "zqx" is absent.
            PutInWorld(Cal, "cal_acct", "Cal", 6, AccessModerator);
            transport_.closed.clear();
            log_.clear();
            c.send(bad);
            const std::string boot =
                Text("GLOBALMSG",
                     std::string("cal_acct/Cal has been booted for (") + c.reason + ")", 15);
            // The others read the boot first; the leave notices that follow are the world's.
            for (int slot : {Ann, Bob, Dee, Eve}) {
                const auto sent = transport_.Take(slot);
                EXPECT_THAT(sent, Contains(boot)) << "slot " << slot;
                // A failed EXPECT does not end the test, and front() on an empty vector is
                // undefined.
                if (!sent.empty()) {
                    EXPECT_EQ(sent.front(), boot) << "slot " << slot;
                }
                EXPECT_THAT(sent, Each(Not(HasSubstr("zqx")))) << "slot " << slot;
            }
            // Cal still gets the boot text himself, then the alert, and none of the leave notices.
            EXPECT_THAT(transport_.Take(Cal),
                        ElementsAre(boot, MessageWriter("ALERTMSG")
                                              .Text("You have lost your connection with Velmar "
                                                    "Engine.")
                                              .Finish()));
            EXPECT_THAT(transport_.Take(Choosing), IsEmpty());
            EXPECT_THAT(transport_.closed, ElementsAre(Cal));
            EXPECT_THAT(LogLines(PlayerLog), Each(Not(HasSubstr("zqx"))));
            EXPECT_THAT(LogLines(AdminLog), Each(Not(HasSubstr("zqx"))));
            EXPECT_THAT(log_, Each(Not(HasSubstr("zqx"))));
        }
    }
}

TEST_F(ChatWorld, StaffChannelsFromAPlayerAreIgnoredUnlessTheTextIsBad) {
    HandleGlobalMsg(Ann, "hello all");
    HandleAdminMsg(Ann, "");
    // Ann is not even told that she was refused.
    ExpectOnlyTo({}, "");
    EXPECT_TRUE(transport_.closed.empty());
    EXPECT_THAT(LogLines(AdminLog), IsEmpty());

    // Same sender and channel as the ignored request above, yet this one closes the connection:
    // the text is checked before the access.
    HandleAdminMsg(Ann, "bell\x07");
    EXPECT_THAT(transport_.closed, ElementsAre(Ann));
}

TEST_F(ChatWorld, APrivateMessageGoesToTheFirstPlayerWhoseNameStartsWithTheGivenText) {
    // The name is trimmed and matched without regard to case, so " dE " finds Dee.
    HandlePlayerMsg(Ann, " dE ", "see you at the well");
    EXPECT_THAT(transport_.Take(Dee),
                ElementsAre(Text("PLAYERMSG", "Ann tells you, 'see you at the well'", 10)));
    EXPECT_THAT(transport_.Take(Ann),
                ElementsAre(Text("PLAYERMSG", "You tell Dee, 'see you at the well'", 10)));
    // Both queues were emptied above, so this shows that neither got a second message and that
    // Cal, on Dee's map, heard nothing.
    ExpectOnlyTo({}, "");
    EXPECT_THAT(LogLines(PlayerLog), ElementsAre("Ann tells Dee, 'see you at the well'"));

    // An empty name is the first player in the world in slot order.
    HandlePlayerMsg(Bob, "", "hi");
    // Ann's slot 1 comes before Bob's own slot 2, so this does not count as a message to oneself.
    EXPECT_THAT(transport_.Take(Ann), ElementsAre(Text("PLAYERMSG", "Bob tells you, 'hi'", 10)));
    EXPECT_THAT(transport_.Take(Bob), ElementsAre(Text("PLAYERMSG", "You tell Ann, 'hi'", 10)));
}

TEST_F(ChatWorld, APrivateMessageToOneselfIsMumbledToTheWholeMap) {
    // "A" matches Ann first, although Andy's name starts with it too.
    PutInWorld(9, "andy_acct", "Andy", 5);
    HandlePlayerMsg(Ann, "a", "secret");
    const std::string mumble =
        Text("MAPMSG", "Ann begins to mumble to himself, what a wierdo...", 2);
    // Andy's slot 9 is not in Watched, so it is read here together with the other two on map 5.
    for (int slot : {Ann, Bob, 9}) {
        EXPECT_THAT(transport_.Take(slot), ElementsAre(mumble)) << "slot " << slot;
    }
    ExpectOnlyTo({}, "");
    // The mumble is logged with its map like any map text, and "secret" is not logged at all.
    EXPECT_THAT(LogLines(PlayerLog),
                ElementsAre("Map #5: Ann begins to mumble to himself, what a wierdo..."));
}

TEST_F(ChatWorld, APrivateMessageToNobodyInTheWorldIsAnsweredPlayerIsNotOnline) {
    const std::string notOnline = Text("PLAYERMSG", "Player is not online.", 15);
    // "late" is only choosing a character; a missing name field finds nobody.
    for (const NameField name : {NameField("Zed"), NameField("late"), NameField()}) {
        HandlePlayerMsg(Bob, name, "hello");
        ExpectOnlyTo({Bob}, notOnline);
    }
    EXPECT_THAT(LogLines(PlayerLog), IsEmpty());
}

}  // namespace
