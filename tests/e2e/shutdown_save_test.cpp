// Shut-down of the real server with players in the world: SIGTERM saves every account where its
// character stands, sends the players nothing, and the process ends with 0.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "common/ini_file.h"
#include "common/number_text.h"
#include "e2e/world_player.h"

namespace {

// The place the account file gives its first character: map, x, y and direction.
std::vector<std::int64_t> SavedPlace(const std::filesystem::path& account) {
    std::vector<std::int64_t> place;
    for (const char* key : {"Map", "X", "Y", "Dir"}) {
        place.push_back(LeadingNumber(ReadIniValue(account, "CHAR1", key)).value_or(-1));
    }
    return place;
}

TEST(ShutdownSave, SigtermSavesThePlayersInTheWorldAndSendsThemNothing) {
    SeededServer world;
    world.AddAccount("AnnAcct", "pw1", {{"Ann", 0, 1, 4, 4}});
    world.AddAccount("BobAcct", "pw1", {{"Bob", 1, 1, 10, 6}});
    world.Start();
    Player ann = EnterWithFirstCharacter("AnnAcct", "pw1");
    Player bob = EnterWithFirstCharacter("BobAcct", "pw1");
    ann.client.Drain();

    // Each takes a step; the other one seeing it shows that the server has applied it.
    ann.client.Send("playermove", {"0", "1"});
    EXPECT_EQ(bob.client.Next(), (Pieces{"PLAYERMOVE", ann.slot, "4", "3", "0", "1"}));
    bob.client.Send("playermove", {"2", "2"});
    EXPECT_EQ(ann.client.Next(), (Pieces{"PLAYERMOVE", bob.slot, "9", "6", "2", "2"}));
    ASSERT_TRUE(ann.client.StaysQuiet());
    ASSERT_TRUE(bob.client.StaysQuiet());
    const std::filesystem::path accounts = world.Process().Folder() / "accounts";
    ASSERT_EQ(SavedPlace(accounts / "annacct.ini"), (std::vector<std::int64_t>{1, 4, 4, 0}));

    world.Stop();  // SIGTERM, and the exit code 0
    EXPECT_TRUE(ann.client.ClosesAfterwards()) << "a message came after the signal";
    EXPECT_TRUE(bob.client.ClosesAfterwards()) << "a message came after the signal";
    EXPECT_EQ(SavedPlace(accounts / "annacct.ini"), (std::vector<std::int64_t>{1, 4, 3, 0}));
    EXPECT_EQ(SavedPlace(accounts / "bobacct.ini"), (std::vector<std::int64_t>{1, 9, 6, 2}));
    // The save also replaced the plain password of the older file with its hash.
    EXPECT_TRUE(
        ReadIniValue(accounts / "annacct.ini", "GENERAL", "Password").starts_with("$argon2id$"));
    EXPECT_EQ(world.Process().Output().find("Ann has disconnected"), std::string::npos)
        << "the players were saved as they stand, not taken out of the world";
}

TEST(ShutdownSave, TheAutosaveRunsAtThePeriodTheCommandLineSets) {
    SeededServer world;
    world.AddAccount("AnnAcct", "pw1", {{"Ann", 0, 1, 4, 4}});
    world.Start({"--autosave-seconds", "1"});
    Player ann = EnterWithFirstCharacter("AnnAcct", "pw1");
    ann.client.Drain();
    ann.client.Send("playermove", {"0", "1"});
    const std::vector<Pieces> untilSave = ann.client.Until("GLOBALMSG", 4000);
    ASSERT_FALSE(untilSave.empty());
    EXPECT_EQ(untilSave.back(), (Pieces{"GLOBALMSG", "Saving all online players...", "13"}));
    // The file follows once the writer has stored it.
    const IniDocument saved =
        IniDocument::Parse(world.Process().ReadFileOnceItHolds("accounts/annacct.ini", "Y= 3"));
    EXPECT_EQ(saved.Get("CHAR1", "Y"), "3");
}

}  // namespace
