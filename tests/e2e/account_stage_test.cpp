// The account stage over the wire against the real server: every alert with its text and the
// connection closed after it, the boots, the three answers that keep the connection open, and
// requests sent in the wrong stage.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "e2e/account_world.h"

namespace {

// Runs account requests over real connections against a server process seeded afresh for each
// test, and compares whole messages with the expected text. The fixture writes the accounts,
// starts the server and stops it again, while each test opens its own clients. A client keeps
// count of the bytes it has taken, so the checks for silence and for closing also catch any
// surplus message. Accounts must be in place before the start, and tests that walk through rows
// depend on what earlier rows left behind.
class AccountStage : public ::testing::Test {
  protected:
    // Bob's 1 is a class number, the seeded Mage. Doomed is there to be deleted, which later frees
    // both its login and Carl's name.
    void SetUp() override {
        world_.AddAccount("Hero", "Secret", {{"Bob", 1}});
        world_.AddAccount("Doomed", "Secret", {{"Carl", 0}});
        world_.Start();
    }
    // Stopping expects exit code 0, so each test also checks that the server shuts down in order;
    // it does nothing when the start failed.
    void TearDown() override { world_.Stop(); }

    SeededServer world_;
};

// One request and the alert that must answer it. Some rows expect good news, such as an account
// created, because those answers close the connection too.
struct Refusal {
    const char* what;
    bool logInFirst;
    std::string request;
    Pieces fields;
    std::string alert;
};

const std::string ShortNameOrPassword =
    "Your name and password must be at least three characters in length";
const std::string InvalidName =
    "Invalid name, only letters, numbers, spaces, and _ allowed in names.";
const std::string NoSuchAccount = "That account name does not exist.";

// One connection per case; the order of the rows matters where a row changes the world.
TEST_F(AccountStage, EveryAlertIsSentWithItsTextAndTheConnectionClosed) {
    // Doomed must be deleted before "login none" and before Carl is reused. Alice is made in place
    // 2, refused in place 3 while the name is taken, then made again once delchar 2 has freed it.
    // Place 3 has to stay empty until the last row, since usechar and delchar both try it empty.
    // Each refusal has one cause: Alice in place 1 meets only a used place, " bOB " in place 2
    // only a used name.
    const Refusal cases[] = {
        {"newaccount short", false, "newaccount", {"ab", "secret"}, ShortNameOrPassword},
        {"newaccount bad name", false, "newaccount", {"no.pe", "secret"}, InvalidName},
        {"newaccount taken",
         false,
         "newaccount",
         {"hero", "secret"},
         "Sorry, that account name is already taken!"},
        {"newaccount made",
         false,
         "newaccount",
         {"Newbie", "secret"},
         "Your account has been created!"},
        {"delaccount short",
         false,
         "delaccount",
         {"Hero", "pw"},
         "The name and password must be at least three characters in length"},
        {"delaccount none", false, "delaccount", {"../data/x", "secret"}, NoSuchAccount},
        {"delaccount wrong password",
         false,
         "delaccount",
         {"Doomed", "wrong"},
         "Incorrect password."},
        {"delaccount done",
         false,
         "delaccount",
         {"Doomed", "SECRET"},
         "Your account has been deleted."},
        {"login outdated",
         false,
         "login",
         {"Hero", "Secret", "0", "1", "0"},
         "Version outdated, please visit http://velmar.example/"},
        {"login short", false, "login", {"He", "Secret", "0", "0", "1"}, ShortNameOrPassword},
        {"login bad name",
         false,
         "login",
         {"../data", "Secret", "0", "0", "1"},
         "Your name is not authorized!"},
        {"login none", false, "login", {"Doomed", "Secret", "0", "0", "1"}, NoSuchAccount},
        {"login wrong password",
         false,
         "login",
         {"Hero", "Secre", "0", "0", "1"},
         "Incorrect password."},
        {"addchar short",
         true,
         "addchar",
         {"Al", "0", "0", "1"},
         "Character name must be at least three characters in length."},
        {"addchar reserved",
         true,
         "addchar",
         {" Tamsel ", "0", "0", "1"},
         "Lets get one thing straight, you are not me, ok? :)"},
        {"addchar bad name", true, "addchar", {"Al*ce", "0", "0", "1"}, InvalidName},
        {"addchar place used",
         true,
         "addchar",
         {"Alice", "0", "0", "1"},
         "Character already exists!"},
        {"addchar name used",
         true,
         "addchar",
         {" bOB ", "0", "0", "2"},
         "Sorry, but that name is in use!"},
        {"addchar made", true, "addchar", {"Alice", "1", "1", "2"}, "Character has been created!"},
        {"addchar name now used",
         true,
         "addchar",
         {"alice", "0", "0", "3"},
         "Sorry, but that name is in use!"},
        {"usechar empty", true, "usechar", {"3"}, "Character does not exist!"},
        {"delchar", true, "delchar", {"2"}, "Character has been deleted!"},
        {"delchar empty", true, "delchar", {"3"}, "Character has been deleted!"},
        {"addchar name freed by delchar",
         true,
         "addchar",
         {"Alice", "0", "0", "2"},
         "Character has been created!"},
        {"addchar name freed by delaccount",
         true,
         "addchar",
         {"Carl", "0", "0", "3"},
         "Character has been created!"},
    };
    for (const Refusal& c : cases) {
        SCOPED_TRACE(c.what);
        // LoggedIn has already taken the character list, so the next message is the alert. Hero
        // logs in again for each such row, which works only once the previous connection has let
        // go of the account.
        GameClient client = c.logInFirst ? LoggedIn("Hero", "Secret") : GameClient();
        if (!c.logInFirst) {
            ASSERT_TRUE(client.Connect());
        }
        client.Send(c.request, c.fields);
        // Next gives nothing on a timeout, which compares unequal and fails the row without
        // stopping the loop.
        EXPECT_EQ(client.Next(), (Pieces{"ALERTMSG", c.alert}));
        EXPECT_TRUE(client.ClosesAfterwards());
    }
}

TEST_F(AccountStage, SecondLoginToAnAccountInUseIsRefusedAndTheFirstStays) {
    GameClient first = LoggedIn("Hero", "Secret");
    GameClient second;
    ASSERT_TRUE(second.Connect());
    // The different case of name and password shows that the account is matched, not the spelling.
    second.Send("login", {"HERO", "secret", "0", "0", "1"});
    EXPECT_EQ(second.Next(), (Pieces{"ALERTMSG", "Multiple account logins is not authorized."}));
    EXPECT_TRUE(second.ClosesAfterwards());
    EXPECT_TRUE(first.StaysQuiet());
}

TEST_F(AccountStage, ValuesNoClientSendsBoot) {
    // Places run from 1 to 3, so 0 and 4 boot, whereas the empty place 3 earns an ordinary alert
    // in the table above. The two middle values of addchar accept 0 and 1; 2 and -1 are out of
    // range. No row creates Alice, so the rows don't affect each other.
    const Pieces cases[] = {
        {"addchar", "Alice", "2", "0", "4"},
        {"addchar", "Alice", "2", "0", "3"},
        {"addchar", "Alice", "0", "2", "3"},
        {"addchar", "Alice", "0", "-1", "3"},
        {"delchar", "0"},
        {"usechar", "4"},
        {"usechar"},
    };
    for (const Pieces& c : cases) {
        // A row of one piece has no last field to show; back() would repeat the request's name.
        SCOPED_TRACE(c.front() + " " + (c.size() > 1 ? c.back() : ""));
        GameClient client = LoggedIn("Hero", "Secret");
        client.Send(c.front(), Pieces(c.begin() + 1, c.end()));
        EXPECT_EQ(client.Next(), (Pieces{"ALERTMSG", LostConnectionText}));
        EXPECT_TRUE(client.ClosesAfterwards());
    }
}

TEST_F(AccountStage, LoginAndClassListKeepTheConnection) {
    GameClient guest;
    ASSERT_TRUE(guest.Connect());
    guest.Send("getclasses");
    const Pieces classes = guest.Expect("NEWCHARCLASSES");
    // The name and the highest class number come first, then eight pieces for each of two classes:
    // Warrior starts at 2 and Mage at 2 + 8 = 10.
    ASSERT_EQ(classes.size(), 2u + 2 * 8);
    EXPECT_EQ(classes[1], "1");
    EXPECT_EQ(classes[2], "Warrior");
    EXPECT_EQ(classes[10], "Mage");
    EXPECT_TRUE(guest.StaysQuiet());

    GameClient hero;
    ASSERT_TRUE(hero.Connect());
    // 5 5 5 passes like 0 0 1, while 0 1 0 is refused as outdated: a higher middle number does not
    // make up for a lower last one.
    hero.Send("login", {"hero", "SECRET", "5", "5", "5"});
    // Three pieces for each of three places: name, class name, level. An empty place shows no
    // name, the name of class 0 and level 0.
    EXPECT_EQ(hero.Next(),
              (Pieces{"ALLCHARS", "Bob", "Mage", "1", "", "Warrior", "0", "", "Warrior", "0"}));
    EXPECT_TRUE(hero.StaysQuiet());
    hero.Send("getclasses");
    hero.Expect("NEWCHARCLASSES");
    EXPECT_TRUE(hero.StaysQuiet());
}

TEST_F(AccountStage, RequestsInTheWrongStageAreIgnored) {
    GameClient guest;
    ASSERT_TRUE(guest.Connect());
    guest.Send("addchar", {"Alice", "0", "0", "2"});
    guest.Send("delchar", {"1"});
    guest.Send("usechar", {"1"});
    guest.Send("saymsg", {"hello"});
    // One check covers all four requests, as an answer to any of them would leave bytes not yet
    // taken.
    EXPECT_TRUE(guest.StaysQuiet());

    GameClient hero = LoggedIn("Hero", "Secret");
    // getclasses is left out here because a logged-in client does get an answer to it; only in the
    // world, below, is it ignored.
    hero.Send("login", {"Hero", "Secret", "0", "0", "1"});
    hero.Send("newaccount", {"Other", "secret"});
    hero.Send("delaccount", {"Hero", "Secret"});
    hero.Send("playermove", {"3", "1"});
    EXPECT_TRUE(hero.StaysQuiet());

    hero.Send("usechar", {"1"});
    // Everything up to INGAME must be taken first, or the entry messages would count as noise in
    // the check below.
    hero.Until("INGAME");
    hero.Send("getclasses");
    hero.Send("login", {"Hero", "Secret", "0", "0", "1"});
    hero.Send("addchar", {"Alice", "0", "0", "2"});
    hero.Send("delchar", {"1"});
    hero.Send("usechar", {"1"});
    EXPECT_TRUE(hero.StaysQuiet());
}

TEST_F(AccountStage, UseCharEntersTheWorldOnTheSavedPlace) {
    GameClient hero = LoggedIn("Hero", "Secret");
    hero.Send("usechar", {"1"});
    const std::vector<Pieces> entry = hero.Until("INGAME");
    // Until returns an empty list when INGAME never comes, so the size is checked before indexing.
    ASSERT_GE(entry.size(), 2u);
    EXPECT_EQ(entry[0], (Pieces{"GLOBALMSG", "Bob has joined Velmar Engine!", "8"}));
    EXPECT_EQ(entry[1], (Pieces{"LOGINOK", "1"}));
    // Only the first two messages have a fixed position; this one is searched for, so others may
    // come before it.
    const auto check = std::find_if(entry.begin(), entry.end(),
                                    [](const Pieces& m) { return m.front() == "CHECKFORMAP"; });
    ASSERT_NE(check, entry.end());
    EXPECT_EQ(*check, (Pieces{"CHECKFORMAP", "1", "0"}));
    EXPECT_TRUE(hero.StaysQuiet());
}

// A world folder brought along with a file named in the login's own case.
TEST(AccountFileNames, AFileInTheLoginsCaseServesItAndANewAccountKeepsItsCase) {
    SeededServer world;
    world.AddAccount("Hero", "Secret", {{"Bob", 1}});
    const std::filesystem::path accounts = world.Process().Folder() / "accounts";
    // AddAccount writes file names in lower case, so the capital has to be put back before the
    // server starts.
    std::filesystem::rename(accounts / "hero.ini", accounts / "Hero.ini");
    world.Start();
    const struct {
        const char* request;
        Pieces fields;
        std::string answer;  // the first piece after the message name
    } steps[] = {
        {"login", {"hERO", "Secret", "0", "0", "1"}, ""},
        {"newaccount", {"Keeper", "secret"}, "Your account has been created!"},
        {"newaccount", {"KEEPER", "secret"}, "Sorry, that account name is already taken!"},
        {"delaccount", {"hero", "Secret"}, "Your account has been deleted."},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.request + std::string(" ") + step.fields[0]);
        // Each step needs a new connection, since an alert closes the old one.
        GameClient client;
        ASSERT_TRUE(client.Connect());
        client.Send(step.request, step.fields);
        const auto answer = client.Next();
        ASSERT_TRUE(answer.has_value());
        // An empty answer marks the step that succeeds with the character list instead of an
        // alert.
        if (step.answer.empty()) {
            EXPECT_EQ(answer->front(), "ALLCHARS");
        } else {
            EXPECT_EQ(*answer, (Pieces{"ALERTMSG", step.answer}));
        }
    }
    // The file keeps the case of the first request, Keeper, though KEEPER was then recognised as
    // the same account.
    EXPECT_TRUE(std::filesystem::exists(accounts / "Keeper.ini"));
    EXPECT_FALSE(std::filesystem::exists(accounts / "keeper.ini"));
    EXPECT_FALSE(std::filesystem::exists(accounts / "Hero.ini"));
    world.Stop();  // the names leave the list after the file has gone: stored by the end
    // Deleting Hero takes Bob off the list, and Keeper never had a character, so nothing remains.
    EXPECT_EQ(world.Process().ReadFile("accounts/charlist.txt"), "");
}

}  // namespace
