// The real server from start to end: what a first start makes in an empty copy of build/server,
// the start-up and shut-down texts it writes, the help, and a server left without any input.
// (The e2e program's application object is set up once, beside the connection tests.)
#include <unistd.h>
#include <QProcess>
#include <QTemporaryDir>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "e2e/holdmar_process.h"

namespace {

namespace fs = std::filesystem;

// Counts the direct entries of a folder, subfolders included, without descending. The error-code
// overloads keep it from throwing: a folder that is missing or unreadable gives 0, and an error
// midway ends the count there.
int FilesIn(const fs::path& folder) {
    int count = 0;
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        ++count;
    }
    return count;
}

// Without VELMAR_BUILD_DIR the path is relative to the working directory, so the tests then have
// to run from the build folder.
fs::path ShippedServer() {
    const char* build = std::getenv("VELMAR_BUILD_DIR");
    return fs::path(build ? build : ".") / "server";
}

TEST(ServerLifecycle, FirstStartMakesTheWorldFilesAndSigtermShutsDownInOrder) {
    HoldmarProcess server;
    // Both folders must be absent before the start, or the checks after it would not show that the
    // server made them.
    ASSERT_FALSE(fs::exists(server.Folder() / "maps"));
    ASSERT_FALSE(fs::exists(server.Folder() / "accounts"));
    ASSERT_TRUE(server.Start()) << server.Errors();

    // Checked as soon as Start returns, so the world files have to be complete by then.
    EXPECT_EQ(FilesIn(server.Folder() / "maps"), 1000);
    EXPECT_EQ(fs::file_size(server.Folder() / "maps" / "map1.dat"), 2925u);
    ASSERT_TRUE(fs::exists(server.Folder() / "accounts" / "charlist.txt"));
    EXPECT_EQ(server.ReadFile("accounts/charlist.txt"), "");
    EXPECT_EQ(server.Stop(SIGTERM), 0) << server.Errors();

    // Read only after Stop, so that the shut-down texts are in it too.
    const std::string out = server.Output();
    const std::string inOrder[] = {"Initializing player array...\n",
                                   "Loading classes...\n",
                                   "Loading maps...\n",
                                   "Spawning map npcs...\n",
                                   "Received connection from 127.0.0.1.\n",
                                   "Destroying System Tray...\n",
                                   "Saving players online...\n",
                                   "Unloading sockets and timers...\n"};
    // Each search resumes behind the previous match, so other output may lie between the texts but
    // their order is fixed. A miss has to end the test, as npos plus a length would wrap round to
    // a wrong start.
    std::size_t at = 0;
    for (const std::string& text : inOrder) {
        const std::size_t found = out.find(text, at);
        ASSERT_NE(found, std::string::npos) << "missing or out of order: " << text << out;
        at = found + text.size();
    }
    // The 70 slot resets show one status text.
    EXPECT_EQ(out.find("Initializing player array...", out.find("Initializing") + 1),
              std::string::npos);
}

TEST(ServerLifecycle, SecondStartKeepsTheWorldItFinds) {
    HoldmarProcess server;
    fs::create_directories(server.Folder() / "accounts");
    // The maps folder exists but stays empty, so the count at the end shows that the server fills
    // in missing maps even when it finds the folder.
    fs::create_directories(server.Folder() / "maps");
    server.WriteFile("accounts/charlist.txt", "Alice\r\n");
    ASSERT_TRUE(server.Start()) << server.Errors();
    EXPECT_EQ(server.Stop(), 0) << server.Errors();
    EXPECT_EQ(server.ReadFile("accounts/charlist.txt"), "Alice\r\n");
    EXPECT_EQ(FilesIn(server.Folder() / "maps"), 1000);
}

TEST(ServerLifecycle, HelpNamesBothWaysOfRunningAndWhereTheFilesLive) {
    QProcess help;
    help.start(QString::fromStdString((ShippedServer() / "holdmar").string()), {"--help"});
    ASSERT_TRUE(help.waitForFinished(5000));
    EXPECT_EQ(help.exitCode(), 0);
    const std::string text = help.readAllStandardOutput().toStdString();
    for (const char* part :
         {"--headless", "SIGTERM", "--server-log", "SIGUSR1", "--autosave-seconds", "7000", "data/",
          "maps/", "accounts/", "logs/", "charlist.txt"}) {
        EXPECT_NE(text.find(part), std::string::npos) << part << "\n" << text;
    }

    // An unknown switch, a missing value, a zero period and a number with a unit behind it must
    // each end the process with 2 instead of starting a server.
    for (const QStringList& wrongArguments :
         {QStringList{"--bogus"}, QStringList{"--autosave-seconds"},
          QStringList{"--autosave-seconds", "0"}, QStringList{"--autosave-seconds", "5s"}}) {
        QProcess wrong;
        wrong.start(QString::fromStdString((ShippedServer() / "holdmar").string()), wrongArguments);
        ASSERT_TRUE(wrong.waitForFinished(5000));
        EXPECT_EQ(wrong.exitCode(), 2) << wrongArguments.join(' ').toStdString();
    }
}

// With its input at an end from the start the server serves on without spinning the processor.
TEST(ServerLifecycle, ServerWithoutInputKeepsServingAndIdles) {
    // Declared before the process, so it is destroyed after it: when an assertion leaves early,
    // QProcess kills the server first and the folder is removed afterwards.
    QTemporaryDir folder;
    const fs::path root = folder.path().toStdString();
    fs::copy(ShippedServer() / "holdmar", root / "holdmar");
    fs::copy(ShippedServer() / "data", root / "data", fs::copy_options::recursive);
    QProcess server;
    // The null device reports end of file at the first read, which is the case under test.
    server.setStandardInputFile(QProcess::nullDevice());
    server.setStandardOutputFile(QProcess::nullDevice());
    server.start(QString::fromStdString((root / "holdmar").string()), {"--headless"});
    ASSERT_TRUE(server.waitForStarted(5000));
    bool served = false;
    // The server may not be listening yet, so each attempt uses a fresh client and a failed one is
    // repeated after a pause. Only the full exchange counts: connect, send, close by the server,
    // and the exact reply.
    for (int attempt = 0; attempt < 500 && !served; ++attempt) {
        WireClient probe;
        served = probe.Connect(GamePort) && probe.Send("top") && probe.WaitForClose(5000) &&
                 probe.Received() == " 0 ";
        if (!served) {
            Pause(10);
        }
    }
    ASSERT_TRUE(served);

    // Adds up fields 14 and 15 of the process's stat file, its user and system time in clock
    // ticks. Splitting at blanks finds them because the program name in field 2 has none.
    auto cpuTicks = [&] {
        std::ifstream stat("/proc/" + std::to_string(server.processId()) + "/stat");
        std::string field;
        long ticks = 0;
        for (int i = 1; i <= 15 && stat >> field; ++i) {
            if (i == 14 || i == 15) {
                ticks += std::stol(field);
            }
        }
        return ticks;
    };
    // Taken after the first answered probe, so the work of starting up is not counted.
    const long before = cpuTicks();
    Pause(1000);
    const long idle = cpuTicks() - before;
    // The limit is a quarter of a second of processor time: at 100 ticks a second, fewer than 25.
    EXPECT_LT(idle, sysconf(_SC_CLK_TCK) / 4) << "ticks used while idle: " << idle;
    // A server that had ended would use no ticks either, so it must still be running for the idle
    // figure to mean something.
    EXPECT_EQ(server.state(), QProcess::Running);

    ::kill(static_cast<pid_t>(server.processId()), SIGTERM);
    ASSERT_TRUE(server.waitForFinished(5000));
    EXPECT_EQ(server.exitCode(), 0);
}

}  // namespace
