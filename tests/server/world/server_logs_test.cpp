// Log lines, the ban list and the two bans, and the server's settings.
#include "server/world/server_logs.h"

#include <algorithm>

#include "common/ini_file.h"
#include "server/support/fake_transport.h"
#include "server/world/ban_list.h"
#include "server/world/server_settings.h"
#include "storage_fixture.h"

namespace {

// The log's lines with the time of day before each taken off; "<no time>" where a line lacks it.
std::string WithoutTimes(const std::string& log) {
    std::string lines;
    for (std::string_view line : TextLines(log)) {
        // A time takes 8 characters of digits and colons, then a colon and a space, 10 in all. The
        // length is tested first so that a shorter line is never indexed past its end.
        const bool timed = line.size() >= 10 && line[2] == ':' && line[5] == ':' &&
                           line.substr(8, 2) == ": " &&
                           std::all_of(line.begin(), line.begin() + 8,
                                       [](char c) { return c == ':' || (c >= '0' && c <= '9'); });
        lines.append(timed ? line.substr(10) : "<no time>").append("\n");
    }
    // A log that does not end in a full line end gets a marker, so that the comparison fails
    // instead of hiding it.
    return log.ends_with("\r\n") ? lines : lines + "<no line end>";
}

class ServerLogs : public StorageTest {};

TEST_F(ServerLogs, LinesAreWrittenOnlyWhileLoggingIsOnEachAfterTheTimeOfDay) {
    AppendLogLine("while off", PlayerLog);
    EXPECT_FALSE(std::filesystem::exists(folder / "logs"));
    // The first call had neither logging nor a folder. With the folder in place, the second shows
    // that the switch alone keeps the line from being written.
    MakeFolders({"logs"});
    AppendLogLine("while off", PlayerLog);
    EXPECT_TRUE(std::filesystem::is_empty(folder / "logs"));

    FileLoggingOn = true;
    AppendLogLine("Account Hero has been created.", PlayerLog);
    AppendLogLine("Bob has kicked Cal.", AdminLog);
    AppendLogLine("Hero has logged in from 10.0.0.7.", PlayerLog);
    EXPECT_EQ(WithoutTimes(Slurp("logs/player.log")),
              "Account Hero has been created.\nHero has logged in from 10.0.0.7.\n");
    EXPECT_EQ(WithoutTimes(Slurp("logs/admin.log")), "Bob has kicked Cal.\n");

    // With logging on but the folder gone, the line is dropped and the folder is not made again.
    std::filesystem::remove_all(folder / "logs");
    AppendLogLine("lost", AdminLog);
    EXPECT_FALSE(std::filesystem::exists(folder / "logs"));
}

// Puts three players in the world on a fake transport, which keeps what each slot was sent and
// which connections were closed. Logging is on because the tests also compare the admin log.
class Bans : public StorageTest {
  protected:
    void SetUp() override {
        StorageTest::SetUp();
        MakeFolders({"data", "logs"});
        FileLoggingOn = true;
        Enter(3, "Bob", "192.168.1.20");
        Enter(5, "Alice", "10.0.0.2");
        Enter(7, "Cal", "172.16.0.9");
    }
    // Puts a player in the world without a login: the slot is connected, then its account gets
    // character 1 as the chosen one. The address given here is the one a later ban records.
    void Enter(int slot, const char* name, const char* address) {
        transport.Connect(slot, address);
        Accounts[slot].Login = name;
        Accounts[slot].CharNum = 1;
        Accounts[slot].Chars[1].Name = name;
        Accounts[slot].InGame = true;
    }
    // Gives the first two pieces of each message taken for the slot, joined by a space. The
    // message's last character is cut off before the split, and later pieces are left out of the
    // comparison.
    std::vector<std::string> Texts(int slot) {
        std::vector<std::string> texts;
        for (const std::string& message : transport.Take(slot)) {
            const auto pieces = SplitMessage(message.substr(0, message.size() - 1));
            texts.push_back(std::string(PieceOr(pieces, 0)) + " " +
                            std::string(PieceOr(pieces, 1)));
        }
        return texts;
    }
    FakeTransport transport;
};

TEST_F(Bans, AnAdministratorsBanIsListedAnnouncedLoggedAndEndsTheConnection) {
    BanPlayerByAdmin(3, 5);
    FinishBackgroundWork();  // the departure is told once the save is stored
    EXPECT_EQ(Slurp("data/banlist.txt"), "192.168.1.,Alice\r\n");
    const std::string announcement = "GLOBALMSG Bob has been banned from Velmar Engine by Alice!";
    EXPECT_EQ(Texts(3),
              (std::vector<std::string>{announcement, "ALERTMSG You have been banned by Alice!"}));
    EXPECT_EQ(Texts(7),
              (std::vector<std::string>{announcement, "GLOBALMSG Bob has left Velmar Engine!",
                                        "PLAYERDATA 3"}));
    EXPECT_EQ(transport.closed, std::vector<int>{3});
    EXPECT_EQ(WithoutTimes(Slurp("logs/admin.log")), "Alice has banned Bob.\n");

    EXPECT_TRUE(IsAddressBanned("192.168.1.1"));
    EXPECT_TRUE(IsAddressBanned("192.168.1.255"));
    EXPECT_FALSE(IsAddressBanned("192.168.10.4"));
}

TEST_F(Bans, TheConsolesBanNamesTheServer) {
    // No administrator's slot is passed, so a fixed name stands in: Server in the list, the Server
    // in the announcement, The Server in the alert and the log.
    BanPlayerFromConsole(7);
    EXPECT_EQ(Slurp("data/banlist.txt"), "172.16.0.,Server\r\n");
    EXPECT_EQ(Texts(7), (std::vector<std::string>{
                            "GLOBALMSG Cal has been banned from Velmar Engine by the Server!",
                            "ALERTMSG You have been banned by The Server!"}));
    EXPECT_EQ(WithoutTimes(Slurp("logs/admin.log")), "The Server has banned Cal.\n");
}

TEST_F(Bans, TheListIsReadInOrderAndDestroyedWhole) {
    ASSERT_TRUE(AddBan("10.0.0.7", "Alice"));
    ASSERT_TRUE(AddBan("192.0.2.5", "Server"));
    EXPECT_FALSE(AddBan("localhost", "Alice"));  // no dot: it would ban everyone
    const auto bans = ReadBanList();
    // Checked before the entries are indexed; two entries also mean that the refused address left
    // no line.
    ASSERT_EQ(bans.size(), 2u);
    EXPECT_EQ(bans[0].address, "10.0.0.");
    EXPECT_EQ(bans[0].bannedBy, "Alice");
    EXPECT_EQ(bans[1].address, "192.0.2.");
    EXPECT_TRUE(IsAddressBanned("192.0.2.77"));

    EXPECT_TRUE(DestroyBanList());
    EXPECT_FALSE(RegularFileExists(folder / "data/banlist.txt"));
    EXPECT_TRUE(ReadBanList().empty());
    // Destroying a list that is already gone counts as success.
    EXPECT_TRUE(DestroyBanList());
}

TEST_F(Bans, WithoutTheDataFolderTheBanStillTakesPlace) {
    std::filesystem::remove_all(folder / "data");
    // The ban cannot be recorded, yet the player must still be disconnected.
    BanPlayerByAdmin(3, 5);
    EXPECT_EQ(transport.closed, std::vector<int>{3});
    EXPECT_FALSE(std::filesystem::exists(folder / "data"));
}

TEST_F(ServerLogs, TheWebAddressComesFromTheSettingsFileOrItsDefault) {
    EXPECT_EQ(WebAddress(), DefaultWebAddress);
    // A value of spaces alone counts as no setting, so the default applies.
    ASSERT_TRUE(WriteIniValue(folder / SettingsFile, "SETTINGS", "WebAddress", "   "));
    EXPECT_EQ(WebAddress(), DefaultWebAddress);
    // Section and key are spelled in another case than in the write before, and the value is still
    // found.
    ASSERT_TRUE(
        WriteIniValue(folder / SettingsFile, "Settings", "webaddress", "http://game.test/"));
    EXPECT_EQ(WebAddress(), "http://game.test/");
}

}  // namespace
