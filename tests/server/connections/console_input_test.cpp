// The headless console line: lines typed on a terminal go out as the chat line; any other input,
// and the terminal's end, leave the line off.
#include "server/connections/console_input.h"

#include <fcntl.h>
#include <pty.h>
#include <unistd.h>

#include <QCoreApplication>
#include <functional>

#include "common/wire.h"
#include "server/support/qt_application.h"
#include "server/support/run_loop.h"
#include "server/support/slot_world.h"

namespace {

// Plays a user at a terminal by writing to one end of a pseudo-terminal while ConsoleInput reads
// the other, then checks the chat message that a player in the world gets and the log lines. The
// other test hands over descriptors that are no terminal and expects Listening() to be false from
// the start.
class ConsoleInputTest : public SlotWorldTest {
  protected:
    ConsoleInputTest() { EnsureApplication(); }
    bool RunUntil(const std::function<bool()>& condition) { return RunLoopUntil(condition, 3000); }
};

TEST_F(ConsoleInputTest, TypedLinesGoOutAsTheChatLineUntilTheTerminalEnds) {
    int terminal = -1;
    int typed = -1;
    ASSERT_EQ(openpty(&terminal, &typed, nullptr, nullptr, nullptr), 0);
    PutInWorld(1, "ann", "Ann");
    ConsoleInput input(typed);
    ASSERT_TRUE(input.Listening());

    // Three lines go in and two come out: the line of three blanks is dropped, neither sent nor
    // logged.
    const char lines[] = "hello there\n   \nsecond\n";
    ASSERT_EQ(write(terminal, lines, sizeof lines - 1), static_cast<ssize_t>(sizeof lines - 1));
    std::vector<std::string> sent;
    // The lines may arrive in different passes of the loop, so each poll adds what Take returns to
    // the messages gathered before.
    ASSERT_TRUE(RunUntil([&] {
        for (std::string& message : transport_.Take(1)) {
            sent.push_back(std::move(message));
        }
        return sent.size() >= 2;
    }));
    EXPECT_EQ(sent, (std::vector<std::string>{
                        MessageWriter("GLOBALMSG").Text("hello there").Number(15).Finish(),
                        MessageWriter("GLOBALMSG").Text("second").Number(15).Finish()}));
    EXPECT_EQ(log_, (std::vector<std::string>{"Server: hello there", "Server: second"}));

    // Closing this end hangs up the terminal, which the input notices only while the loop runs.
    close(terminal);
    EXPECT_TRUE(RunUntil([&] { return !input.Listening(); }));
    close(typed);
}

TEST_F(ConsoleInputTest, InputThatIsNoTerminalLeavesTheLineOff) {
    int pipeEnds[2];
    ASSERT_EQ(pipe(pipeEnds), 0);
    const int nothing = open("/dev/null", O_RDONLY);
    for (int fd : {pipeEnds[0], nothing, 999}) {
        ConsoleInput input(fd);
        EXPECT_FALSE(input.Listening()) << fd;
    }
    close(pipeEnds[0]);
    close(pipeEnds[1]);
    close(nothing);
}

}  // namespace
