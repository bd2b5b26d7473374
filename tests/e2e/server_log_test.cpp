// The log files of a server without windows: started with them on, switched off and on again by
// SIGUSR1 while it runs, each switch said on standard output.
#include <gtest/gtest.h>

#include <csignal>
#include <regex>
#include <string>
#include <vector>

#include "e2e/world_player.h"

namespace {

const std::string LogOn = "Server Log on: writing logs/admin.log and logs/player.log.\n";
const std::string LogOff = "Server Log off.\n";

// The texts of a log file's lines, each checked for its time of day and line end.
std::vector<std::string> LogTexts(const std::string& file) {
    static const std::regex line("(\\d\\d:\\d\\d:\\d\\d): ([^\r\n]*)\r\n");
    std::vector<std::string> texts;
    std::size_t matched = 0;
    for (std::sregex_iterator it(file.begin(), file.end(), line), end; it != end; ++it) {
        texts.push_back((*it)[2]);
        matched += static_cast<std::size_t>(it->length());
    }
    EXPECT_EQ(matched, file.size()) << file;
    return texts;
}

// An administrator's global line (admin.log) and a player's broadcast (player.log), each
// written before it is sent.
void SayGlobally(Player& ann, const std::string& text) {
    ann.client.Send("globalmsg", {text});
    EXPECT_EQ(ann.client.SkipTo("GLOBALMSG"), (Pieces{"GLOBALMSG", "(global) Ann: " + text, "9"}));
    ann.client.Send("broadcastmsg", {text});
    EXPECT_EQ(ann.client.SkipTo("GLOBALMSG"), (Pieces{"GLOBALMSG", "Ann: " + text, "13"}));
}

TEST(ServerLogOverTheWire, TheSwitchStartsTheLogFilesAndSigusr1TurnsThemOffAndOn) {
    SeededServer world;
    world.AddAccount("AnnAcct", "pw1", {{"Ann", 0, 1, 4, 4, 0, /*access*/ 1}});
    world.Start({"--server-log"});
    HoldmarProcess& server = world.Process();
    ASSERT_TRUE(server.WaitForOutput(LogOn));

    Player ann = EnterWithFirstCharacter("AnnAcct", "pw1");
    SayGlobally(ann, "one");
    server.Signal(SIGUSR1);
    ASSERT_TRUE(server.WaitForOutput(LogOff));
    SayGlobally(ann, "two");
    server.Signal(SIGUSR1);
    ASSERT_TRUE(server.WaitForOutput(LogOn, 2));
    SayGlobally(ann, "three");
    world.Stop();

    EXPECT_EQ(LogTexts(server.ReadFile("logs/admin.log")),
              (std::vector<std::string>{"(global) Ann: one", "(global) Ann: three"}));
    EXPECT_EQ(LogTexts(server.ReadFile("logs/player.log")),
              (std::vector<std::string>{"AnnAcct has logged in from 127.0.0.1.",
                                        "AnnAcct/Ann has began playing Velmar Engine.", "Ann: one",
                                        "Ann: three"}));
}

}  // namespace
