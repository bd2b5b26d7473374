// The real server when the disk refuses an account's save: the player's progress stays what the
// account holds, the log says so once, a later save or the save tick stores it, and a shut-down
// that cannot store it ends with 1.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "e2e/world_player.h"

namespace {

// Enters the world with the first character and answers where it stands: its x and y.
Pieces EnterAndPlace(GameClient& client) {
    client.Send("usechar", {"1"});
    std::vector<Pieces> messages = client.Until("INGAME");
    client.Send("needmap", {"no"});
    for (Pieces& message : client.Until("MAPDONE")) {
        messages.push_back(std::move(message));
    }
    for (const Pieces& message : messages) {
        if (message.size() > 6 && message[0] == "PLAYERDATA" && message[2] == "Ann") {
            return {message[5], message[6]};
        }
    }
    return {};
}

// Logs in, enters the world, takes a step up and leaves (the client goes); answers where the
// character stood on entering.
Pieces VisitAndStepUp() {
    GameClient client = LoggedIn("AnnAcct", "pw1");
    const Pieces place = EnterAndPlace(client);
    client.Drain();
    client.Send("playermove", {"0", "1"});
    client.Drain();  // the server has had the time to take the step
    return place;
}

constexpr char Refused[] = "The account AnnAcct could not be saved: Is a directory.";

TEST(FailedSave, ARefusedLeaveSaveIsWhatTheNextLoginGetsAndALaterSaveStoresIt) {
    SeededServer world;
    world.AddAccount("AnnAcct", "pw1", {{"Ann", 0, 1, 4, 4}});
    world.Start();
    // The disk refuses Ann's file: its temporary file's name is a folder's.
    const std::filesystem::path refusal = world.Process().Folder() / "accounts/annacct.ini.tmp";
    std::filesystem::create_directory(refusal);

    ASSERT_EQ(VisitAndStepUp(), (Pieces{"4", "4"}));
    ASSERT_TRUE(world.Process().WaitForOutput(Refused));
    std::filesystem::remove(refusal);

    EXPECT_EQ(VisitAndStepUp(), (Pieces{"4", "3"})) << "the refused save was lost";
    ASSERT_TRUE(world.Process().WaitForOutput("The account AnnAcct has been saved."));
    EXPECT_NE(world.Process().ReadFileOnceItHolds("accounts/annacct.ini", "Y= 2").find("Y= 2"),
              std::string::npos);
    world.Stop();  // SIGTERM, and the exit code 0: everything is stored
    std::fprintf(stderr, "%s", world.Process().Output().c_str());
    EXPECT_FALSE(world.Process().WaitForOutput(Refused, 2, 0)) << world.Process().Output();
}

TEST(FailedSave, ARefusedLeaveSaveIsTriedAgainWithNobodyOnline) {
    SeededServer world;
    world.AddAccount("AnnAcct", "pw1", {{"Ann", 0, 1, 4, 4}});
    world.Start({"--autosave-seconds", "1"});  // a save tick every 100 ms
    const std::filesystem::path refusal = world.Process().Folder() / "accounts/annacct.ini.tmp";
    std::filesystem::create_directory(refusal);
    ASSERT_EQ(VisitAndStepUp(), (Pieces{"4", "4"}));
    ASSERT_TRUE(world.Process().WaitForOutput("Ann has disconnected"));
    // The leave save, the last of Ann's, has long come back refused (the autosaves before it
    // were refused too, and said so).
    std::this_thread::sleep_for(std::chrono::milliseconds(QuietMs));
    ASSERT_TRUE(world.Process().WaitForOutput(Refused, 1, 0));

    std::filesystem::remove(refusal);
    EXPECT_TRUE(world.Process().WaitForOutput("The account AnnAcct has been saved."));
    EXPECT_NE(world.Process().ReadFile("accounts/annacct.ini").find("Y= 3"), std::string::npos);
    world.Stop();
}

TEST(FailedSave, AShutDownThatCannotStoreAnAccountEndsWithOne) {
    SeededServer world;
    world.AddAccount("AnnAcct", "pw1", {{"Ann", 0, 1, 4, 4}});
    world.Start();
    std::filesystem::create_directory(world.Process().Folder() / "accounts/annacct.ini.tmp");
    Player ann = EnterWithFirstCharacter("AnnAcct", "pw1");
    ann.client.Drain();

    EXPECT_EQ(world.Process().Stop(), 1);
    EXPECT_TRUE(world.Process().WaitForOutput(Refused, 1, 0));
    EXPECT_FALSE(world.Process().WaitForOutput(Refused, 2, 0)) << world.Process().Output();
}

}  // namespace
