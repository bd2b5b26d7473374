// Start-up and shut-down: their order and status texts, what a first start makes, what stops a
// start, and that shut-down saves the players in the world before it clears anything.
#include "server/connections/server_startup.h"

#include <QTest>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "common/atomic_file.h"
#include "common/background_work.h"
#include "common/queued_writes.h"
#include "common/wire.h"
#include "server/connections/slot_tests.h"
#include "server/connections/windowed_server.h"
#include "server/logic/dispatcher.h"
#include "server/logic/password_checks.h"
#include "server/support/qt_application.h"
#include "server/support/slot_world.h"
#include "server/support/wire_messages.h"
#include "server/world/account_files.h"
#include "server/world/catalogue_files.h"
#include "server/world/map_files.h"

namespace {

namespace fs = std::filesystem;

// Counts the direct entries of the folder, subfolders included but not what they hold. A folder
// that does not exist throws from directory_iterator instead of counting as 0.
int FilesIn(const fs::path& folder) {
    int count = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(folder)) {
        ++count;
    }
    return count;
}

// A missing file reads as "<missing>", so a search for "Name=..." in it fails like any other
// search, and a comparison can tell a missing file from an empty one.
std::string AccountText(const std::string& login) {
    return ReadWholeFile(PathInProgramFolder("accounts/" + login + ".ini")).value_or("<missing>");
}

// Writes down every step start-up and shut-down ask of it.
class RecordingShell : public ServerShell {
  public:
    // The step is written down before the hook runs, and the hook runs inside the call. A test can
    // therefore look at the disk at the very moment start-up or shut-down reaches a given status.
    void ShowLoadStatus(std::string_view text) override {
        steps.push_back("status " + std::string(text));
        if (onStatus) {
            onStatus(text);
        }
    }
    void ShowLoadWindow() override { steps.push_back("show load window"); }
    void HideLoadWindow() override { steps.push_back("hide load window"); }
    void LoadConsole() override { steps.push_back("load console"); }
    void ShowConsole() override { steps.push_back("show console"); }
    void HideConsole() override { steps.push_back("hide console"); }
    void AddTrayIcon() override { steps.push_back("add tray icon"); }
    void RemoveTrayIcon() override { steps.push_back("remove tray icon"); }
    void LoadSockets() override { steps.push_back("load sockets"); }
    // An empty listenError means that the port opens. Otherwise its text goes out through error
    // and the start is refused. The character list is looked for here because a check after
    // start-up could not tell whether the file came before or after the listening.
    bool Listen(std::string& error) override {
        steps.push_back("listen");
        charListAtListen = fs::exists(PathInProgramFolder("accounts/charlist.txt"));
        if (!listenError.empty()) {
            error = listenError;
            return false;
        }
        return true;
    }
    void StartGameTick() override { steps.push_back("start game tick"); }
    void UnloadSocketsAndTimers() override { steps.push_back("unload sockets and timers"); }
    // Counted instead of written into steps, so that the list of steps can be compared as a whole.
    void Yield() override { ++yields; }
    // Returns to the caller, so the test goes on after RunShutdown and can read the exit code from
    // the last step, such as "end 0".
    void EndProgram(int exitCode) override { steps.push_back("end " + std::to_string(exitCode)); }

    std::vector<std::string> steps;
    std::function<void(std::string_view)> onStatus;
    std::string listenError;
    bool charListAtListen = false;
    int yields = 0;
};

class StartupTest : public SlotWorldTest {
  protected:
    // MaxClasses is the highest index, not the number of classes: 2 means CLASS0 to CLASS2, and
    // Classes.Size() is 3 after loading.
    void WriteClasses() {
        std::ofstream(PathInProgramFolder("data/classes.ini"))
            << "[INIT]\nMaxClasses= 2\n[CLASS0]\nName=A\n[CLASS1]\nName=B\n[CLASS2]\nName=C\n";
    }
    // The same status count times over, spelt the way RecordingShell writes it down.
    std::vector<std::string> Statuses(const char* first, int count) {
        return std::vector<std::string>(static_cast<std::size_t>(count),
                                        std::string("status ") + first);
    }

    RecordingShell shell;
    std::string error;
};

TEST_F(StartupTest, StartupRunsEveryStepInOrderUnderItsStatusText) {
    WriteClasses();
    // These three start away from their resting values, so that the checks after start-up show a
    // real reset.
    FileLoggingOn = true;
    RespawnTicks = 7;
    WeatherState = 3;

    ASSERT_TRUE(RunStartup(shell, error)) << error;

    // The console and the sockets are loaded before the first status text. The player array's
    // status is then expected 70 times in a row.
    std::vector<std::string> expected = {"load console", "load sockets"};
    for (const std::string& step : Statuses("Initializing player array...", 70)) {
        expected.push_back(step);
    }
    for (const char* step : {"status Clearing temp tile fields...",
                             "status Clearing maps...",
                             "status Clearing map items...",
                             "status Clearing map npcs...",
                             "status Clearing npcs...",
                             "status Clearing items...",
                             "status Clearing shops...",
                             "status Clearing spells...",
                             "status Loading System Tray...",
                             "add tray icon",
                             "status Loading classes...",
                             "status Loading maps...",
                             "status Loading items...",
                             "status Loading npcs...",
                             "status Loading shops...",
                             "status Loading spells...",
                             "status Spawning map items...",
                             "status Spawning map npcs...",
                             "listen",
                             "hide load window",
                             "show console",
                             "start game tick"}) {
        expected.emplace_back(step);
    }
    // Compares the whole list, so an extra, missing or swapped step fails. It also fixes that
    // "listen" comes after the world is loaded and spawned, and that the game tick starts last.
    EXPECT_EQ(shell.steps, expected);
    EXPECT_EQ(RunningServerShell(), &shell);
    EXPECT_TRUE(shell.charListAtListen);
    EXPECT_FALSE(FileLoggingOn);
    EXPECT_EQ(RespawnTicks, 0);
    EXPECT_EQ(WeatherState, 0);
    // Every class, map and catalogue entry lets the loop run.
    EXPECT_GE(shell.yields, 3 + 1000 + 4 * 255);
}

// A crash in the middle of saves leaves temporary files, empty or half-written, beside whole real
// files: start-up removes them, says how many, and loads the real files.
TEST_F(StartupTest, StaleTemporaryFilesAreRemovedAndTheRealFilesLoad) {
    WriteClasses();
    // An output stream does not make missing folders, so both must exist before files are written
    // into them.
    fs::create_directories(PathInProgramFolder("maps"));
    fs::create_directories(PathInProgramFolder("accounts"));
    // Binary mode keeps the bytes, line ends included, exactly as given.
    auto write = [](const std::string& relative, const std::string& bytes) {
        std::ofstream(PathInProgramFolder(relative), std::ios::binary) << bytes;
    };
    write("data/shops.ini", "[SHOP1]\r\nName=Smithy\r\n");
    // Cut off in the middle of a key. Had it been taken for the real file, shop 1 would have no
    // name.
    write("data/shops.ini.tmp", "[SHOP1]\r\nNa");
    MapRecord town;
    town.Name = "Town";
    const MapFileImage image = EncodeMap(town);
    write("maps/map3.dat", std::string(image.begin(), image.end()));
    write("maps/map3.dat.tmp", "");
    write("accounts/hero.ini", "[GENERAL]\r\nLogin=Hero\r\nPassword=pw\r\n");
    write("accounts/hero.ini.tmp", "[GENERAL]\r\nLog");

    ASSERT_TRUE(RunStartup(shell, error)) << error;
    for (const char* stale : {"data/shops.ini.tmp", "maps/map3.dat.tmp", "accounts/hero.ini.tmp"}) {
        EXPECT_FALSE(fs::exists(PathInProgramFolder(stale))) << stale;
    }
    // One stale file in each of data, maps and accounts makes the 3, so the count covers all three
    // folders.
    EXPECT_NE(std::find(log_.begin(), log_.end(),
                        "Removed 3 stale temporary files of interrupted saves."),
              log_.end());
    EXPECT_EQ(Shops[1].Name.Trimmed(), "Smithy");
    EXPECT_EQ(Maps[3].Name.Trimmed(), "Town");
    // Slot 1 is borrowed to show that the real account file still loads whole, and is emptied
    // again afterwards.
    LoadAccountFile(1, "Hero");
    EXPECT_EQ(Accounts[1].Login.Trimmed(), "Hero");
    ResetSlot(1);
}

TEST_F(StartupTest, FirstStartMakesTheMapsAccountsAndCharacterList) {
    WriteClasses();
    ASSERT_TRUE(RunStartup(shell, error)) << error;
    // Counted as soon as RunStartup returns, so the map files must be on disk by then. The exact
    // number also fails on a temporary file left beside them.
    EXPECT_EQ(FilesIn(PathInProgramFolder("maps")), 1000);
    EXPECT_TRUE(fs::exists(PathInProgramFolder("maps/map1000.dat")));
    // The file must exist and be empty: a missing one gives no value, which does not equal an
    // empty string.
    EXPECT_EQ(ReadWholeFile(PathInProgramFolder("accounts/charlist.txt")), std::string());
    EXPECT_EQ(Classes.Size(), 3);

    // A second start keeps what the first made.
    std::ofstream(PathInProgramFolder("accounts/charlist.txt")) << "Alice\n";
    RecordingShell again;
    ASSERT_TRUE(RunStartup(again, error)) << error;
    EXPECT_EQ(ReadWholeFile(PathInProgramFolder("accounts/charlist.txt")), std::string("Alice\n"));
}

TEST_F(StartupTest, StartupStopsWhenAFolderCannotBeMadeOrThePortCannotBeOpened) {
    // A plain file of the same name keeps the folder from being made.
    std::ofstream(PathInProgramFolder("accounts")) << "a file where the folder belongs";
    EXPECT_FALSE(RunStartup(shell, error));
    EXPECT_NE(error.find("accounts"), std::string::npos) << error;
    // The folders are dealt with before the shell is asked for anything, so a refused folder
    // leaves no step at all.
    EXPECT_TRUE(shell.steps.empty());

    fs::remove(PathInProgramFolder("accounts"));
    RecordingShell portTaken;
    portTaken.listenError = "cannot listen on port 7000: address in use";
    // Cleared so that the text compared below can come only from the second start.
    error.clear();
    EXPECT_FALSE(RunStartup(portTaken, error));
    EXPECT_EQ(error, portTaken.listenError);
    // Nothing follows the refused port: the load window is not hidden, the console is not shown
    // and the game tick does not start.
    EXPECT_EQ(portTaken.steps.back(), "listen");
}

TEST_F(StartupTest, ShutdownSavesThePlayersInTheWorldBeforeClearingAndSendsThemNothing) {
    ASSERT_TRUE(RunStartup(shell, error)) << error;
    // Drops the steps of start-up, so that the list compared below holds shut-down's alone.
    shell.steps.clear();
    PutInWorld(3, "alice", "Alice", 4);
    PutInWorld(9, "bob", "Bob", 5);
    Accounts[3].Password = "secret";
    Accounts[9].Password = "hidden";
    transport_.Connect(20);  // connected, still choosing a character: nothing to save
    Accounts[20].Login = "carol";
    Maps[4].Name = "Harbour";
    Spells[1].Name = "Fire";
    bool savedBeforeClearing = false;
    // Reads the account files at the first clearing step. By then the saves must have reached the
    // disk; being queued is not enough.
    shell.onStatus = [&](std::string_view text) {
        if (text == "Clearing maps...") {
            savedBeforeClearing = AccountText("alice").find("Name=Alice") != std::string::npos &&
                                  AccountText("bob").find("Name=Bob") != std::string::npos;
        }
    };

    RunShutdown();

    EXPECT_EQ(shell.steps,
              (std::vector<std::string>{
                  "show load window", "hide console", "status Destroying System Tray...",
                  "remove tray icon", "status Saving players online...", "status Clearing maps...",
                  "status Clearing map items...", "status Clearing map npcs...",
                  "status Clearing npcs...", "status Clearing items...", "status Clearing shops...",
                  "status Unloading sockets and timers...", "unload sockets and timers", "end 0"}));
    EXPECT_TRUE(savedBeforeClearing);
    EXPECT_FALSE(fs::exists(PathInProgramFolder("accounts/carol.ini")));
    // Neither a message nor a close went to a slot: the connections end with the sockets being
    // unloaded.
    EXPECT_TRUE(transport_.sent.empty());
    EXPECT_TRUE(transport_.closed.empty());
    EXPECT_TRUE(Maps[4].Name.IsBlank());
    // Shut-down has no step that clears spells or players, so both still hold what they held
    // before, while map 4 has lost its name.
    EXPECT_EQ(Spells[1].Name.Trimmed(), "Fire");
    EXPECT_TRUE(IsSlotInGame(3));

    // Shut-down runs once.
    RunShutdown();
    EXPECT_EQ(shell.steps.back(), "end 0");
    // The last step alone would look the same after a second full run; the count shows that "end
    // 0" was not written again.
    EXPECT_EQ(std::count(shell.steps.begin(), shell.steps.end(), "end 0"), 1);
}

TEST_F(StartupTest, ShutdownWaitsForEverySaveOnItsWayAndEndsWithOneWhenAWriteFailed) {
    ASSERT_TRUE(RunStartup(shell, error)) << error;
    shell.steps.clear();
    PutInWorld(3, "alice", "Alice", 4);
    PutInWorld(9, "bob", "Bob", 5);
    PutInWorld(12, "dave", "Dave", 6);
    // Dave left just before: his save is still on its way.
    ASSERT_TRUE(QueueAccountSave(12));
    // He no longer counts among the players in the world, so the file looked for below has to come
    // from the save queued above.
    Accounts[12].InGame = false;
    // Bob's file cannot be written: its temporary file's name is a folder's.
    fs::create_directory(PathInProgramFolder("accounts/bob.ini.tmp"));

    RunShutdown();

    // One refused file is enough for exit code 1, yet the saves of Alice and Dave are stored all
    // the same.
    EXPECT_EQ(shell.steps.back(), "end 1");
    EXPECT_NE(AccountText("alice").find("Name=Alice"), std::string::npos);
    EXPECT_NE(AccountText("dave").find("Name=Dave"), std::string::npos);
    EXPECT_EQ(AccountText("bob"), "<missing>");
    // Bob's save is still held, and stored once the disk takes it.
    fs::remove(PathInProgramFolder("accounts/bob.ini.tmp"));
    // The retry hands the held save over again, and the wait after it lets the write finish before
    // the file is read.
    RetryUnstoredFiles();
    FinishBackgroundWork();
    EXPECT_NE(AccountText("bob").find("Name=Bob"), std::string::npos);
}

TEST_F(StartupTest, ShutdownTriesAnEarlierFailedSaveAgainAndEndsWithOneOnlyWhileItStaysUnstored) {
    // The refused round must come first. In the other order the file stored by the first round
    // would still be there when the second expects none. Each round starts the server anew,
    // because shut-down runs once per start.
    for (const bool stillRefused : {true, false}) {
        ASSERT_TRUE(RunStartup(shell, error)) << error;
        PutInWorld(5, "erin", "Erin", 2);
        // Erin left while her file could not be written.
        const fs::path refusal = PathInProgramFolder("accounts/erin.ini.tmp");
        fs::create_directory(refusal);
        ASSERT_TRUE(QueueAccountSave(5));
        // The slot is emptied right after queueing, so the queued save must carry its own copy of
        // the account: in the second round the file still gets Erin's name.
        ResetSlot(5);
        // Waits until the write has met the folder and failed. Without this the folder could be
        // gone before the first try, and no failed save would be left for shut-down to try again.
        FinishBackgroundWork();
        if (!stillRefused) {
            fs::remove(refusal);
        }

        RunShutdown();

        EXPECT_EQ(shell.steps.back(), stillRefused ? "end 1" : "end 0");
        // Both sides are truth values: the name is in the file exactly when the write is no longer
        // refused.
        EXPECT_EQ(AccountText("erin").find("Name=Erin") != std::string::npos, !stillRefused);
        // Clears the way for the next round. In the second round the folder is already gone, which
        // fs::remove accepts without an error.
        fs::remove(refusal);
    }
}

// A player whose send failed reads as not connected but stays in the world until the game tick
// drops him: shut-down saves him with everyone, and a password check on its way answers nobody.
TEST_F(StartupTest, ShutdownSavesAPlayerWhoseSocketFailedAndAnswersNoCheckOnItsWay) {
    ASSERT_TRUE(RunStartup(shell, error)) << error;
    ASSERT_TRUE(CreateAccount(3, "alice", "secret"));
    PutInWorld(3, "alice", "Alice", 4);
    transport_.Connect(4);
    DispatchRequest(4, Request("login", {"alice", "secret", "0", "0", "1"}));
    // Makes sure the password check is still open when shut-down begins; with an answered one the
    // test would show nothing.
    ASSERT_TRUE(SlotAwaitsPassword(4));
    // Takes the slot out of the connected ones without dropping it, so the player's record stays
    // in the world.
    transport_.connected.erase(3);

    RunShutdown();

    EXPECT_EQ(shell.steps.back(), "end 0");
    EXPECT_NE(AccountText("alice").find("Name=Alice"), std::string::npos);
    EXPECT_TRUE(transport_.Take(4).empty());
    // The outcome of the check was not applied to the slot either: nobody got logged in during
    // shut-down.
    EXPECT_TRUE(Accounts[4].Login.IsBlank());
}

TEST_F(StartupTest, ShutdownWithoutARunningServerDoesNothing) {
    {
        // The shell goes out of scope without a shut-down. The running shell must then read as
        // null, or RunShutdown would call into a destroyed object.
        RecordingShell gone;
        ASSERT_TRUE(RunStartup(gone, error)) << error;
    }
    EXPECT_EQ(RunningServerShell(), nullptr);
    RunShutdown();
}

// The windowed server with the status window, the console and the tray, on the test's own
// sockets and without ending the test program.
class TestWindowedShell : public WindowedShell {
  public:
    void LoadSockets() override {}
    bool Listen(std::string&) override { return true; }
    // Collects the codes in a list, so that a test can tell one ending from two.
    void EndProgram(int exitCode) override { endCodes.push_back(exitCode); }
    std::vector<int> endCodes;
};

class WindowedStartupTest : public SlotWorldTest {
  protected:
    WindowedStartupTest() {
        const char* build = std::getenv("VELMAR_BUILD_DIR");
        const fs::path shipped = fs::path(build ? build : ".") / "server" / "data";
        // Without overwrite_existing the copy would throw when the target is already there. A
        // missing shipped file throws too, so the test fails before its body runs.
        for (const char* name : {"classes.ini", "motd.ini", "banlist.txt"}) {
            fs::copy_file(shipped / name, PathInProgramFolder("data") / name,
                          fs::copy_options::overwrite_existing);
        }
    }
    void Start() {
        shell.ShowLoadWindow();
        std::string error;
        ASSERT_TRUE(RunStartup(shell, error)) << error;
        // Checked here for all the tests below, which use the console without looking at the
        // pointer again.
        ASSERT_NE(shell.Console(), nullptr);
    }

    // Members are built in the order of their declaration and destroyed in reverse, and Qt's
    // windows need the application to exist first, so this must stay above shell.
    ApplicationFirst app_;
    TestWindowedShell shell;
};

TEST_F(WindowedStartupTest, FirstStartInTheShippedWorldShowsTheConsoleCountingNoPlayers) {
    LoadWindow& load = *shell.LoadStatusWindow();
    EXPECT_EQ(load.objectName(), "frmLoad");
    EXPECT_EQ(load.windowTitle(), "Velmar Engine Server");
    shell.ShowLoadWindow();
    EXPECT_TRUE(load.isVisible());
    Start();

    ConsoleWindow& console = *shell.Console();
    EXPECT_FALSE(load.isVisible());
    // The hidden window keeps the last status it was given, since the steps from listening onwards
    // show none.
    EXPECT_EQ(load.lblStatus->text(), "Spawning map npcs...");
    EXPECT_TRUE(console.isVisible());
    EXPECT_TRUE(console.windowTitle().endsWith("Port  7000> (0)"))
        << console.windowTitle().toStdString();
    // Start-up sets the game tick going, while the countdown timer rests until the menu item
    // starts it.
    EXPECT_TRUE(console.Timers()->tmrGameAI->isActive());
    EXPECT_FALSE(console.Timers()->tmrShutdown->isActive());
    // The offscreen desktop has no tray: the icon is skipped without a word, and minimising
    // leaves the console where it can be found again.
    ASSERT_FALSE(QSystemTrayIcon::isSystemTrayAvailable());
    EXPECT_FALSE(shell.Tray().Shown());
    console.setWindowState(Qt::WindowMinimized);
    // Lets the change of window state be delivered before the visibility is looked at.
    QApplication::processEvents();
    EXPECT_TRUE(console.isVisible());

    EXPECT_EQ(FilesIn(PathInProgramFolder("maps")), 1000);
    EXPECT_EQ(ReadWholeFile(PathInProgramFolder("accounts/charlist.txt")), std::string());
    ASSERT_EQ(Classes.Size(), 3);
    for (int c = 0; c < 3; ++c) {
        EXPECT_FALSE(Classes[c].Name.IsBlank()) << c;
        EXPECT_GT(Classes[c].Sprite, 0) << c;
        // A class may have a stat of 0, but not all four.
        EXPECT_GT(Classes[c].STR + Classes[c].DEF + Classes[c].SPEED + Classes[c].MAGI, 0) << c;
    }
    EXPECT_FALSE(ReadMotd().empty());
}

TEST_F(WindowedStartupTest, CountdownAnnouncesThirtyToTwoThenShutsDown) {
    Start();
    ConsoleWindow& console = *shell.Console();
    PutInWorld(1, "ann", "Ann");
    Accounts[1].Password = "pw";
    QTimer* countdown = console.Timers()->tmrShutdown;

    console.mnuShutdown->trigger();
    ASSERT_TRUE(countdown->isActive());
    std::vector<std::string> expected;
    // From 30 down to 2 in steps of 2 makes 15 ticks. The check at the top of each round shows
    // that the program has not ended before that tick, so the end comes within the last one, which
    // announces 2 seconds.
    for (int seconds = 30; seconds >= 2; seconds -= 2) {
        EXPECT_TRUE(shell.endCodes.empty()) << seconds;
        // Fires the timer's signal by hand, so the test need not wait for the real interval.
        QMetaObject::invokeMethod(countdown, "timeout");
        expected.push_back(MessageWriter("GLOBALMSG")
                               .Text("Server Shutdown in " + std::to_string(seconds) + " seconds.")
                               .Number(9)
                               .Finish());
    }
    // The player got the 15 announcements and nothing else: the shut-down itself sends no message.
    EXPECT_EQ(transport_.Take(1), expected);
    EXPECT_EQ(shell.endCodes, std::vector<int>{0});
    EXPECT_FALSE(countdown->isActive());
    EXPECT_FALSE(console.isVisible());
    EXPECT_TRUE(shell.LoadStatusWindow()->isVisible());
    EXPECT_NE(AccountText("ann").find("Name=Ann"), std::string::npos);
    const QString log = console.txtText->toPlainText();
    EXPECT_TRUE(log.contains("\nAutomated Server Shutdown in 30 seconds.\n"));
    // Matched without a line end behind it, so it also holds when this is the last line of the
    // log.
    EXPECT_TRUE(log.contains("\nAutomated Server Shutdown in 2 seconds."));
    EXPECT_FALSE(log.contains("Shutdown in 0 seconds."));
}

TEST_F(WindowedStartupTest, ClosingTheConsoleShutsDownLikeExitAndOnlyOnce) {
    Start();
    shell.Console()->close();
    EXPECT_EQ(shell.endCodes, std::vector<int>{0});
    EXPECT_FALSE(shell.Tray().Shown());
    // The console object is still there after being closed, and its menu still works. Shut-down
    // has already run, so the item adds no second exit code.
    shell.Console()->mnuExit->trigger();
    EXPECT_EQ(shell.endCodes, std::vector<int>{0});
}

// The switch of the command line and of SIGUSR1 goes through the menu item, whose check mark
// keeps showing whether the log files are written.
TEST_F(WindowedStartupTest, SwitchingTheLogFilesMovesTheServerLogCheckMark) {
    Start();
    QAction& item = *shell.Console()->mnuServerLog;
    // On, off and on again covers both directions and leaves the log files switched on for the
    // click below.
    for (const bool on : {true, false, true}) {
        shell.SetServerLog(on);
        EXPECT_EQ(item.isChecked(), on);
        EXPECT_EQ(FileLoggingOn, on);
    }
    // Triggering the item as a user would turns it from on to off, and the setting follows it.
    item.trigger();
    EXPECT_FALSE(FileLoggingOn);
}

TEST_F(WindowedStartupTest, ExitItemShutsDown) {
    Start();
    shell.Console()->mnuExit->trigger();
    EXPECT_EQ(shell.endCodes, std::vector<int>{0});
    EXPECT_FALSE(shell.Console()->isVisible());
}

}  // namespace
