// The account stage through the dispatcher: every alert in the order of its checks, the boots for
// values no client sends, the answers that keep the connection open, and the files and log lines
// each request leaves behind.
#include "server/logic/account_requests.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "common/ascii_case.h"
#include "common/background_work.h"
#include "common/wire.h"
#include "server/connections/console_log.h"
#include "server/connections/player_connections.h"
#include "server/connections/slot_tests.h"
#include "server/logic/account_holds.h"
#include "server/logic/awaited_writes.h"
#include "server/logic/dispatcher.h"
#include "server/logic/password_checks.h"
#include "server/support/fake_transport.h"
#include "server/support/held_writer.h"
#include "server/world/account_files.h"
#include "server/world/slot_accessors.h"
#include "server/world/storage_fixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using Fields = std::vector<std::string>;

// Builds a request in the form that DispatchRequest takes here: the name and the fields, with no
// closing 237. Adding '\0' as a character appends a real zero byte, so "getclasses" becomes eleven
// bytes.
std::string Request(const std::string& name, const Fields& fields = {}) {
    std::string out = name + '\0';
    for (const std::string& field : fields) {
        // An empty field still adds its zero byte and so keeps its place. ALLCHARS depends on
        // this, as an empty character place has an empty name there.
        out += field + '\0';
    }
    return out;
}

// The bytes of a message: the name and each field followed by a zero byte, then 237.
std::string Msg(const std::string& name, const Fields& fields = {}) {
    // The cast makes a single byte of the number, since an int cannot be joined to a string.
    return Request(name, fields) + static_cast<char>(237);
}

// Tests compare this message whole, so a changed letter in the text or an extra field fails them.
std::string Alert(const std::string& text) {
    return Msg("ALERTMSG", {text});
}

// Cuts at the first zero byte. Without one, find returns npos and the whole message comes back. It
// serves tests that care which messages arrive, not what they hold.
std::string NameOf(const std::string& message) {
    return message.substr(0, message.find('\0'));
}

// The answer expected when a request is booted for a value out of range, as opposed to an alert
// that tells the player what was wrong.
const std::string LostConnection = Alert("You have lost your connection with Velmar Engine.");
// A version that login accepts, in the order major, minor, revision. With revision 0 in place of 1
// the same login is refused as outdated.
const Fields Version{"0", "0", "1"};

// Puts the fields in the order of the login request: login, password, then the version.
// LoginFields("Hero", "Secret") gives Hero, Secret, 0, 0, 1. A shorter version list leaves the
// last fields missing.
Fields LoginFields(const std::string& login, const std::string& password,
                   const Fields& version = Version) {
    Fields fields{login, password};
    fields.insert(fields.end(), version.begin(), version.end());
    return fields;
}

// Runs requests through the dispatcher against a fake transport and real files in the fixture's
// folder. SetUp works in the last slot, SlotCount, so that the tests can number their own
// connections from 1.
class AccountRequests : public StorageTest {
  protected:
    // Fresh calls this again in the middle of a test, so whatever is added here must stand being
    // run more than once on the same fixture.
    void SetUp() override {
        StorageTest::SetUp();
        MakeFolders({"accounts", "logs"});
        EnsureCharList();
        MaxClasses = 2;
        // Classes is indexed from 0 up to and including the top number, so a size of 2 holds three
        // classes. Class 2 is therefore valid in the tests, and class 3 is the first above the
        // top.
        Classes.Resize(2);
        Classes[0].Name = "Warrior";
        Classes[1].Name = "Mage";
        Classes[2].Name = "Rogue";
        // The account Hero (password Secret) with the character Bob in place 2.
        ASSERT_TRUE(CreateAccount(SlotCount, "Hero", "Secret"));
        // CreateCharacter takes no login: it works on the account that the call before put in the
        // same slot. Class 1 is the Mage, which is why the ALLCHARS tests expect Bob beside "Mage"
        // as the second of three places.
        ASSERT_TRUE(CreateCharacter(SlotCount, "Bob", SexMale, 1, 2));
        // Hero must not stay loaded in the slot used for the setup, as a login to an account in
        // use is refused.
        ResetSlot(SlotCount);
        // The writes of the new account and character have to be on disk before a test takes a
        // Snapshot or changes the files.
        FinishBackgroundWork();
        SetConsoleLineSink([this](std::string_view line) { console.emplace_back(line); });
    }
    // The sink holds a pointer to this fixture. It is removed before the fixture is destroyed, or
    // a later console line would be appended to a vector that no longer exists.
    void TearDown() override { SetConsoleLineSink({}); }

    // A new connection on the slot sends one request; what it received is returned.
    std::vector<std::string> Connected(int slot, const std::string& name, const Fields& fields) {
        // The address follows the slot number, so slot 1 is 10.0.0.1. The login test looks for
        // that address in the console and in the log file.
        net.Connect(slot, "10.0.0." + std::to_string(slot));
        return Sent(slot, name, fields);
    }
    // Finishing the background work before taking the messages means that the password check and
    // the file write are over and the final answer is among them. Tests of the time in between
    // call DispatchRequest themselves. Taking also removes the messages, so the next call returns
    // later ones alone.
    std::vector<std::string> Sent(int slot, const std::string& name, const Fields& fields = {}) {
        DispatchRequest(slot, Request(name, fields));
        FinishBackgroundWork();
        return net.Take(slot);
    }
    // A connection logged in to Hero.
    void LogIn(int slot) {
        // A failed ASSERT leaves this helper but not the test that called it. The check also takes
        // the ALLCHARS message away, so that a following Sent returns nothing but its own answer.
        ASSERT_THAT(Connected(slot, "login", LoginFields("Hero", "Secret")),
                    ElementsAre(HasSubstr("ALLCHARS")));
    }
    // Asks the transport and not the slot's account, so it tells whether the connection was
    // closed, whatever the slot still holds.
    bool Open(int slot) const { return net.IsConnected(slot); }
    // The fixture's world and files anew, for the next case of a table.
    void Fresh() {
        // The order matters: dropping a slot can start a save, and that save must be finished
        // before the folder is removed, or it could write an old account back among the new files.
        for (int slot = 1; slot <= SlotCount; ++slot) {
            DropSlot(slot);
        }
        FinishBackgroundWork();
        // The accounts alone are removed. The logs folder and the collected console lines stay, so
        // a test that looks at one case's console lines has to clear them itself.
        std::filesystem::remove_all(folder / "accounts");
        // Messages left from the case before would otherwise be taken as answers in the next one.
        net.sent.clear();
        SetUp();
    }
    // The same, with slot 1 connected, and logged in to Hero when asked.
    void FreshOnSlotOne(bool loggedIn) {
        Fresh();
        if (loggedIn) {
            LogIn(1);
        } else {
            // Requests such as newaccount and delaccount are answered only before a login, so
            // their cases need a connection that is not logged in.
            net.Connect(1, "10.0.0.1");
        }
    }
    // The name list as the writer stored it.
    std::vector<std::string> CharList() {
        // The list is stored by the background writer, so reading it earlier could show the names
        // from before the last request.
        FinishBackgroundWork();
        // The lines are handed out as views, so the text is kept in a variable that outlives the
        // loop and each line is copied into a string of its own.
        const std::string text = Slurp("accounts/charlist.txt");
        std::vector<std::string> names;
        for (std::string_view line : TextLines(text)) {
            names.emplace_back(line);
        }
        return names;
    }

    FakeTransport net;
    std::vector<std::string> console;
};

// One row of a table of refused or closing requests. The alert is the bare text, which the loop
// wraps with Alert, and what names the row when it fails.
struct AlertCase {
    const char* what;
    Fields fields;
    std::string alert;
};

TEST_F(AccountRequests, NewAccountChecksInOrderAndAlwaysCloses) {
    const std::string taken = "Sorry, that account name is already taken!";
    const std::string shortText =
        "Your name and password must be at least three characters in length";
    const std::string invalid =
        "Invalid name, only letters, numbers, spaces, and _ allowed in names.";
    // The rows share one set of files, so their order counts: "created" makes Newbie, and "taken
    // now" needs it there. The login "a." breaks two rules at once and shows that the length is
    // checked before the characters.
    const AlertCase cases[] = {
        {"short login", {"ab", "secret"}, shortText},
        {"short password", {"Newbie", " pw "}, shortText},
        {"login short once trimmed", {"  ab  ", "secret"}, shortText},
        {"missing password", {"Newbie"}, shortText},
        {"dot in login", {"new.bie", "secret"}, invalid},
        {"path in login", {"../data", "secret"}, invalid},
        {"short and invalid", {"a.", "secret"}, shortText},
        {"taken in another case", {"hERO", "other"}, taken},
        {"created", {"Newbie", "secret"}, "Your account has been created!"},
        {"taken now", {"Newbie", "other"}, taken},
    };
    // Each row gets a slot of its own, as the alert closes the connection of the row before.
    int slot = 1;
    for (const AlertCase& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_THAT(Connected(slot, "newaccount", c.fields), ElementsAre(Alert(c.alert)));
        EXPECT_FALSE(Open(slot));
        ++slot;
    }
    EXPECT_TRUE(AccountFileExists("newbie"));
    // The later attempt with the password "other" was refused, so the first password must still
    // hold. It is asked for in capitals because passwords match in either case.
    EXPECT_TRUE(PasswordMatches("Newbie", "SECRET"));
    // This is where the login "../data" would have landed if it had been joined to the accounts
    // folder as a path.
    EXPECT_FALSE(std::filesystem::exists(folder / "data.ini"));
    EXPECT_THAT(console, testing::Contains("Account Newbie has been created."));
}

TEST_F(AccountRequests, AnAccountFileKeepsItsLoginsCaseAndServesTheLoginInEveryCase) {
    // Lists the folder itself, since the test needs the exact spelling on disk. It would also
    // return two names if the same login had been stored in two spellings, which a plain test for
    // existence cannot show.
    auto filesNamed = [&](const std::string& lowered) {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder / "accounts")) {
            const std::string name = entry.path().filename().string();
            if (EqualIgnoringCase(name, lowered)) {
                names.push_back(name);
            }
        }
        return names;
    };
    const std::string created = "Your account has been created!";
    const std::string taken = "Sorry, that account name is already taken!";
    // The steps build on each other: the account made as Keeper makes the next two fail, and Hero
    // can be created anew only after the step that deletes it.
    const struct {
        const char* what;
        const char* request;
        Fields fields;
        std::string answer;
    } steps[] = {
        {"mixed-case file, as named", "login", LoginFields("Hero", "Secret"), "ALLCHARS"},
        {"mixed-case file, lower case", "login", LoginFields("hero", "Secret"), "ALLCHARS"},
        {"mixed-case file, capitals", "login", LoginFields(" HERO ", "Secret"), "ALLCHARS"},
        {"new account", "newaccount", {"Keeper", "secret"}, Alert(created)},
        {"the same in capitals", "newaccount", {"KEEPER", "other"}, Alert(taken)},
        {"the same in small letters", "newaccount", {"keeper", "other"}, Alert(taken)},
        {"delete in another case",
         "delaccount",
         {"hERO", "Secret"},
         Alert("Your account has been deleted.")},
        {"its name is free again", "newaccount", {"HERO", "secret"}, Alert(created)},
    };
    int slot = 1;
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        const std::vector<std::string> answer = Connected(slot, step.request, step.fields);
        ASSERT_EQ(answer.size(), 1u);
        // A login's answer is tested by its name alone, because the characters listed change
        // nothing here. The alerts are given in full, so for them the start is the whole message.
        EXPECT_THAT(answer[0], testing::StartsWith(step.answer));
        // Frees the account before the next step, which would otherwise be refused because Hero is
        // in use.
        DropSlot(slot);
        ++slot;
    }
    EXPECT_THAT(filesNamed("keeper.ini"), ElementsAre("Keeper.ini"));
    EXPECT_THAT(filesNamed("hero.ini"), ElementsAre("HERO.ini"));
    EXPECT_THAT(CharList(), IsEmpty());  // Bob went with the first Hero

    // A file that an earlier version wrote in small letters still serves the login.
    std::filesystem::rename(folder / "accounts/Keeper.ini", folder / "accounts/keeper.ini");
    EXPECT_THAT(Connected(slot, "login", LoginFields("Keeper", "secret")),
                ElementsAre(HasSubstr("ALLCHARS")));
    EXPECT_EQ(GetAccountLogin(slot), "Keeper");
    EXPECT_THAT(Connected(slot + 1, "newaccount", {"KeePer", "secret"}), ElementsAre(Alert(taken)));
    // The refused request spelled the name a third way, and it must not have left a second file
    // beside the one in small letters.
    EXPECT_THAT(filesNamed("keeper.ini"), ElementsAre("keeper.ini"));
}

TEST_F(AccountRequests, NewAccountTestsAndStoresTheFirstTwentyCharactersOfALongLogin) {
    // Exactly twenty letters. Two logins of 25 characters that differ only after them name the
    // same account, so the second is taken.
    const std::string twenty = "Abcdefghijklmnopqrst";
    EXPECT_THAT(Connected(1, "newaccount", {twenty + "uvwxy", "secret"}),
                ElementsAre(Alert("Your account has been created!")));
    EXPECT_TRUE(AccountFileExists(twenty));
    EXPECT_THAT(Connected(2, "newaccount", {twenty + "zzzzz", "secret"}),
                ElementsAre(Alert("Sorry, that account name is already taken!")));
    // An invalid character after the twentieth is not tested.
    EXPECT_THAT(Connected(3, "newaccount", {"Zyxwvutsrqponmlkjihg...", "secret"}),
                ElementsAre(Alert("Your account has been created!")));
}

TEST_F(AccountRequests, LoginChecksInOrderAndClosesAfterEachAlert) {
    const std::string outdated = "Version outdated, please visit http://localhost/";
    const std::string shortText =
        "Your name and password must be at least three characters in length";
    const std::string noAccount = "That account name does not exist.";
    // Each row that breaks several rules shows which check comes first: "ab" with revision 0 is
    // told of the version and not of its length. A major version of 1 does not make up for
    // revision 0, and 0.99 does not round up to 1.
    const AlertCase cases[] = {
        {"revision 0", LoginFields("Hero", "Secret", {"0", "1", "0"}), outdated},
        {"major ahead, revision 0", LoginFields("Hero", "Secret", {"1", "0", "0"}), outdated},
        {"negative minor", LoginFields("Hero", "Secret", {"0", "-1", "1"}), outdated},
        {"revision just below 1", LoginFields("Hero", "Secret", {"0", "0", "0.99"}), outdated},
        {"missing revision", {"Hero", "Secret", "0", "0"}, outdated},
        {"outdated before short", LoginFields("ab", "Secret", {"0", "0", "0"}), outdated},
        {"short login", LoginFields("ab", "Secret"), shortText},
        {"short password", LoginFields("Hero", "pw"), shortText},
        {"path in login", LoginFields("../data", "Secret"), "Your name is not authorized!"},
        {"no such account", LoginFields("Nobody", "Secret"), noAccount},
        {"25 letters", LoginFields("Abcdefghijklmnopqrstuvwxy", "Secret"), noAccount},
        {"wrong password", LoginFields("Hero", "Secrets"), "Incorrect password."},
    };
    // The row "25 letters" starts with these twenty, yet expects that there is no such account. A
    // login is therefore not cut to twenty characters as a new account's name is; without this
    // account the row would prove nothing.
    ASSERT_TRUE(CreateAccount(SlotCount, "Abcdefghijklmnopqrst", "Secret"));
    ResetSlot(SlotCount);
    int slot = 1;
    for (const AlertCase& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_THAT(Connected(slot, "login", c.fields), ElementsAre(Alert(c.alert)));
        EXPECT_FALSE(Open(slot));
        // A refused login must not leave the account's name in the slot, or the account would seem
        // in use to the next connection.
        EXPECT_TRUE(Accounts[slot].Login.IsBlank());
        ++slot;
    }
}

TEST_F(AccountRequests, LoginListsTheCharactersAndKeepsTheConnection) {
    // Needed for the last check, which reads the line from the log file and not from the console.
    FileLoggingOn = true;
    for (const Fields& version : {Version, Fields{"5", "5", "5"}}) {
        // The second round logs in to the same account, so the slot must have given it up first.
        // The rounds show that a version far above the lowest accepted one is welcome too.
        ResetSlot(1);
        // The password is compared without regard to case.
        EXPECT_THAT(Connected(1, "login", LoginFields("hero", "sEcReT", version)),
                    ElementsAre(Msg("ALLCHARS",
                                    {"", "Warrior", "0", "Bob", "Mage", "1", "", "Warrior", "0"})));
        EXPECT_TRUE(Open(1));
        EXPECT_TRUE(IsSlotLoggedIn(1));
        // The request said "hero". The slot takes the spelling under which the account was
        // created.
        EXPECT_EQ(GetAccountLogin(1), "Hero");
    }
    EXPECT_THAT(console, testing::Contains("Hero has logged in from 10.0.0.1."));
    // The match begins at the colon, so whatever stands before it on the line is left untested.
    EXPECT_THAT(Slurp("logs/player.log"), HasSubstr(": Hero has logged in from 10.0.0.1.\r\n"));
}

TEST_F(AccountRequests, RequestsSentDuringThePasswordCheckAreAnsweredAfterItInOrder) {
    net.Connect(1, "10.0.0.1");
    net.Connect(2, "10.0.0.2");
    // These requests go out without waiting for the check, as a client would send them in one go.
    // The two behind the login make sense only once it has succeeded: usechar is ignored on a slot
    // that is not logged in.
    DispatchRequest(1, Request("login", LoginFields("Hero", "Secret")));
    DispatchRequest(1, Request("getclasses"));
    DispatchRequest(1, Request("usechar", {"2"}));
    // Every other slot plays on meanwhile.
    EXPECT_THAT(Sent(2, "getclasses"), ElementsAre(HasSubstr("NEWCHARCLASSES")));
    FinishBackgroundWork();
    std::vector<std::string> names;
    for (const std::string& message : net.Take(1)) {
        names.push_back(NameOf(message));
    }
    // Must stop the test when there are fewer than three names, since the next check forms an
    // iterator to the third.
    ASSERT_GE(names.size(), 3u);
    EXPECT_THAT(std::vector<std::string>(names.begin(), names.begin() + 3),
                ElementsAre("ALLCHARS", "NEWCHARCLASSES", "GLOBALMSG"));
    EXPECT_THAT(names, testing::Contains("INGAME"));
    EXPECT_TRUE(IsSlotInGame(1));
}

TEST_F(AccountRequests, APasswordChangedDuringTheCheckIsCheckedAgainWhenTheResultComesBack) {
    net.Connect(1, "10.0.0.1");
    // The check starts with a password that is right at this moment. The file changes before the
    // result is applied, so a result trusted as it came would let the old password in.
    DispatchRequest(1, Request("login", LoginFields("Hero", "Secret")));
    // The account file is written anew with another password before the result is back.
    ASSERT_TRUE(CreateAccount(SlotCount, "Hero", "Changed"));
    ResetSlot(SlotCount);
    FinishBackgroundWork();
    EXPECT_THAT(net.Take(1), ElementsAre(Alert("Incorrect password.")));
    EXPECT_FALSE(IsSlotLoggedIn(1));
}

TEST_F(AccountRequests, ASlotDroppedDuringItsCheckChangesNothingAndItsSuccessorGetsNothing) {
    const struct {
        const char* name;
        Fields fields;
    } cases[] = {
        {"newaccount", {"Keeper", "secret"}},
        {"login", LoginFields("Hero", "Secret")},
        {"delaccount", {"Hero", "Secret"}},
    };
    // Taken once for all the cases: none of them may change a file, so the comparison after the
    // loop covers the three together.
    const auto before = Snapshot();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        net.Connect(1, "10.0.0.1");
        DispatchRequest(1, Request(c.name, c.fields));
        // A request held behind the check must go with the dropped connection as well. If it
        // stayed with the slot number, the successor would receive a class list it had not asked
        // for.
        DispatchRequest(1, Request("getclasses"));
        DropSlot(1);
        // The successor has the same slot number, so the number alone cannot tell whose result
        // comes back.
        net.Connect(1, "10.0.0.9");
        FinishBackgroundWork();
        EXPECT_THAT(net.Take(1), IsEmpty());
        EXPECT_FALSE(IsSlotLoggedIn(1));
        EXPECT_TRUE(Open(1));
        // The successor's own requests are answered at once.
        EXPECT_THAT(Sent(1, "getclasses"), ElementsAre(HasSubstr("NEWCHARCLASSES")));
        DropSlot(1);
    }
    EXPECT_EQ(Snapshot(), before);
}

// Each request that changes a file: while the writer is held up behind a slow write the request
// and the slot's later ones wait unanswered and every other slot plays on; the answer goes out
// once the write is stored, and the files agree with it.
TEST_F(AccountRequests, RequestsThatWriteAnswerOnceStoredWithoutHoldingTheLoop) {
    const struct {
        const char* name;
        Fields fields;
        bool loggedIn;
        std::string answer;
        std::vector<std::string> names;  // the name list afterwards
    } cases[] = {
        {"newaccount", {"Keeper", "secret"}, false, "Your account has been created!", {"Bob"}},
        {"addchar",
         {"Alice", "0", "0", "1"},
         true,
         "Character has been created!",
         {"Bob", "Alice"}},
        {"delchar", {"2"}, true, "Character has been deleted!", {}},
        {"delaccount", {"Hero", "Secret"}, false, "Your account has been deleted.", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FreshOnSlotOne(c.loggedIn);
        net.Connect(2, "10.0.0.2");
        // Made after the fresh start, which itself waits for its writes to finish and could not do
        // so with the writer held up.
        HeldWriter writer(folder.Path());
        DispatchRequest(1, Request(c.name, c.fields));
        DispatchRequest(1, Request("getclasses"));
        // Runs finished background results until the slot waits for its write. A newaccount or
        // delaccount has its password work to get through first, so the state is not reached at
        // once.
        ASSERT_TRUE(ApplyResultsUntil([] { return SlotAwaitsWrite(1); }));
        EXPECT_THAT(net.Take(1), IsEmpty());
        // Dispatched directly and not through Sent, because Sent waits for all background work,
        // and that cannot end while the writer is held.
        DispatchRequest(2, Request("getclasses"));
        EXPECT_THAT(net.Take(2), ElementsAre(HasSubstr("NEWCHARCLASSES")));

        // Has to come before the wait below, which needs the writer to go on.
        writer.Release();
        FinishBackgroundWork();
        // The request held behind it goes with the connection that the answer closes.
        EXPECT_THAT(net.Take(1), ElementsAre(Alert(c.answer)));
        EXPECT_FALSE(Open(1));
        EXPECT_EQ(CharList(), c.names);
    }
    // Holds because the last row deletes Hero. A row added after it would start afresh with the
    // account back in place.
    EXPECT_FALSE(AccountFileExists("Hero"));
}

// The connection goes while its write is on its way: nobody is answered, what was written stays
// written, and the name list agrees with the files.
TEST_F(AccountRequests, ASlotDroppedWhileItsWriteIsOnItsWayGetsNoAnswerAndTheWriteStands) {
    const struct {
        const char* name;
        Fields fields;
        bool loggedIn;
        std::vector<std::string> names;
        bool heroExists;
    } cases[] = {
        {"addchar", {"Alice", "0", "0", "1"}, true, {"Bob", "Alice"}, true},
        {"delchar", {"2"}, true, {}, true},
        {"delaccount", {"Hero", "Secret"}, false, {}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FreshOnSlotOne(c.loggedIn);
        {
            // The block ends the hold: the writer is let go when this object is destroyed, so no
            // release is called.
            HeldWriter writer(folder.Path());
            DispatchRequest(1, Request(c.name, c.fields));
            ASSERT_TRUE(ApplyResultsUntil([] { return SlotAwaitsWrite(1); }));
            DropSlot(1);
            net.Connect(1, "10.0.0.9");
            // The new connection must not inherit the wait of the one before, or its requests
            // would be held for a write that is not its own.
            EXPECT_FALSE(SlotAwaitsWrite(1));
        }
        EXPECT_THAT(net.Take(1), IsEmpty());
        EXPECT_TRUE(Open(1));
        EXPECT_EQ(CharList(), c.names);
        EXPECT_EQ(AccountFileExists("Hero"), c.heroExists);
        EXPECT_EQ(std::filesystem::exists(folder / "accounts/Hero.ini"), c.heroExists);
        if (c.heroExists) {
            // The expected name list also tells which characters the file must hold, so the list
            // and the file are tested against the same values: Alice in place 1 and Bob in place
            // 2.
            auto listed = [&](const std::string& name) {
                return std::find(c.names.begin(), c.names.end(), name) != c.names.end();
            };
            // Slot 3 has no connection in this test and serves to read the file back.
            LoadAccountFile(3, "Hero");
            EXPECT_EQ(CharacterSlotUsed(3, 1), listed("Alice"));
            EXPECT_EQ(CharacterSlotUsed(3, 2), listed("Bob"));
        }
        DropSlot(1);
    }
}

// A player whose send failed reads as not connected at once but is dropped, and saved, a turn
// later. A second connection's password result that comes back in between still finds his
// account in use: it neither logs in to the file as it was before the leave save nor deletes an
// account that the leave save would write back.
TEST_F(AccountRequests, AnAccountWhoseSocketFailedStaysInUseUntilItsSlotIsDropped) {
    const struct {
        const char* name;
        Fields fields;
        std::string refusal;
    } cases[] = {
        {"login", LoginFields("Hero", "Secret"), "Multiple account logins is not authorized."},
        {"delaccount", {"Hero", "Secret"}, "That account is in use and cannot be deleted."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Fresh();
        LogIn(1);
        Sent(1, "usechar", {"2"});
        ASSERT_TRUE(IsSlotInGame(1));
        // Changed in memory alone, so the file can hold 777 later only if the save on leaving
        // wrote it.
        CurrentChar(1).Exp = 777;

        net.Connect(2, "10.0.0.2");
        DispatchRequest(2, Request(c.name, c.fields));
        // Makes sure that the result is still to come. If it had been applied already, the failed
        // send below would come too late to test anything.
        ASSERT_TRUE(SlotAwaitsPassword(2));
        net.connected.erase(1);  // a send to slot 1 failed; the game tick drops it later
        FinishBackgroundWork();
        EXPECT_THAT(net.Take(2), ElementsAre(Alert(c.refusal)));

        // This is the turn at which the player really leaves. The account is saved here, and only
        // afterwards may slot 4 log in to it.
        DropSlot(1);
        FinishBackgroundWork();
        LoadAccountFile(3, "Hero");
        EXPECT_EQ(Accounts[3].Chars[2].Exp, 777);
        EXPECT_THAT(CharList(), ElementsAre("Bob"));
        // The slot used for reading must not keep Hero loaded when the next login asks whether the
        // account is in use.
        ResetSlot(3);
        EXPECT_THAT(Connected(4, "login", LoginFields("Hero", "Secret")),
                    ElementsAre(HasSubstr("ALLCHARS")));
        DropSlot(4);
    }
}

TEST_F(AccountRequests, VersionAlertNamesTheConfiguredWebAddress) {
    // Written after SetUp has run, so the address must be looked up later than that for the alert
    // to show it.
    Spit("holdmar.ini", "[SETTINGS]\r\nWebAddress=http://velmar.example/get\r\n");
    EXPECT_THAT(Connected(1, "login", LoginFields("Hero", "Secret", {"0", "0", "0"})),
                ElementsAre(Alert("Version outdated, please visit http://velmar.example/get")));
}

TEST_F(AccountRequests, SecondLoginToAnAccountInUseIsRefusedAndTheFirstIsUntouched) {
    LogIn(1);
    // The other spelling shows that the search for an account in use ignores case as well.
    EXPECT_THAT(Connected(2, "login", LoginFields("HERO", "Secret")),
                ElementsAre(Alert("Multiple account logins is not authorized.")));
    EXPECT_FALSE(Open(2));
    EXPECT_TRUE(Open(1));
    EXPECT_TRUE(IsSlotLoggedIn(1));
    // The first player's own login answer was taken by LogIn, so any message here would come from
    // the second attempt.
    EXPECT_THAT(net.Take(1), IsEmpty());
}

TEST_F(AccountRequests, GetClassesAnswersAndKeepsTheConnection) {
    EXPECT_THAT(Connected(1, "getclasses", {}), ElementsAre(HasSubstr("NEWCHARCLASSES")));
    EXPECT_TRUE(Open(1));
    LogIn(2);
    // The name is spelled differently from the request above: names of requests match in any case.
    // The request is answered before a login as well as after it.
    EXPECT_THAT(Sent(2, "GetClasses"), ElementsAre(HasSubstr("NEWCHARCLASSES")));
    EXPECT_TRUE(Open(2));
}

TEST_F(AccountRequests, DelAccountChecksInOrderAndTouchesNoFileWhenRefused) {
    const std::string noAccount = "That account name does not exist.";
    // The login "../accounts/hero" would lead back into the accounts folder if it were used as a
    // path. It gets the answer for an unknown account, where a login request says that the name is
    // not authorized.
    const AlertCase cases[] = {
        {"short login",
         {"ab", "Secret"},
         "The name and password must be at least three "
         "characters in length"},
        {"short password",
         {"Hero", "pw"},
         "The name and password must be at least three "
         "characters in length"},
        {"path in login", {"../accounts/hero", "Secret"}, noAccount},
        {"no such account", {"Nobody", "Secret"}, noAccount},
        {"wrong password", {"Hero", "Wrong"}, "Incorrect password."},
    };
    const auto before = Snapshot();
    int slot = 1;
    for (const AlertCase& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_THAT(Connected(slot, "delaccount", c.fields), ElementsAre(Alert(c.alert)));
        EXPECT_FALSE(Open(slot));
        ++slot;
    }
    EXPECT_EQ(Snapshot(), before);
}

TEST_F(AccountRequests, DelAccountRemovesTheFileAndFreesTheCharacterNames) {
    FileLoggingOn = true;
    // Alice is put in the list but belongs to no character of Hero's, so her name must stay when
    // the account goes and Bob's is freed.
    AddNameToCharList("Alice");
    EXPECT_THAT(Connected(1, "delaccount", {"hero", "SECRET"}),
                ElementsAre(Alert("Your account has been deleted.")));
    EXPECT_FALSE(Open(1));
    EXPECT_FALSE(AccountFileExists("Hero"));
    EXPECT_THAT(CharList(), ElementsAre("Alice"));
    // The line carries the login as it was typed, "hero", unlike the login's own line, which has
    // the stored spelling.
    EXPECT_THAT(Slurp("logs/player.log"), HasSubstr(": Account hero has been deleted.\r\n"));
}

TEST_F(AccountRequests, DelAccountOfAnAccountInUseIsRefused) {
    LogIn(1);
    // The password is right, so the refusal can come only from the first connection's use of the
    // account.
    EXPECT_THAT(Connected(2, "delaccount", {"Hero", "Secret"}),
                ElementsAre(Alert("That account is in use and cannot be deleted.")));
    EXPECT_TRUE(AccountFileExists("Hero"));
    EXPECT_THAT(CharList(), ElementsAre("Bob"));
    EXPECT_TRUE(Open(1));
}

TEST_F(AccountRequests, AddCharChecksInOrderAndCloses) {
    const std::string invalid =
        "Invalid name, only letters, numbers, spaces, and _ allowed in names.";
    const std::string reserved = "Lets get one thing straight, you are not me, ok? :)";
    // The fields are name, sex, class and place. Rows with several wrong values fix the order:
    // length, reserved name and characters come before the numbers. " Al " has four characters but
    // two once trimmed, and so is short.
    const AlertCase cases[] = {
        {"short name",
         {" Al ", "0", "0", "1"},
         "Character name must be at least three characters "
         "in length."},
        {"short before a bad number",
         {"Al", "9", "9", "9"},
         "Character name must be at least "
         "three characters in length."},
        {"reserved", {"tamsel", "0", "0", "1"}, reserved},
        {"reserved in any case with blanks", {"  TaMsEl ", "0", "0", "1"}, reserved},
        {"reserved before a bad number", {"TAMSEL", "9", "0", "1"}, reserved},
        {"bad character", {"Al-ice", "0", "0", "1"}, invalid},
        {"bad character before a bad number", {"Al!ce", "0", "0", "0"}, invalid},
        {"place in use", {"Alice", "0", "0", "2"}, "Character already exists!"},
        {"name in use in another case",
         {" BOB ", "1", "2", "3"},
         "Sorry, but that name is in use!"},
    };
    int slot = 1;
    for (const AlertCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Each alert closes its connection, which frees Hero for the login of the next row on the
        // next slot.
        LogIn(slot);
        EXPECT_THAT(Sent(slot, "addchar", c.fields), ElementsAre(Alert(c.alert)));
        EXPECT_FALSE(Open(slot));
        ++slot;
    }
    EXPECT_THAT(CharList(), ElementsAre("Bob"));
}

TEST_F(AccountRequests, AddCharBootsForValuesNoClientSends) {
    const struct {
        Fields fields;  // sex, class, place
        // The rows leave out the name, so the text says which value is at fault. Places run from 1
        // to 3, sexes from 0 to 1 and classes from 0 to 2. A missing place is booted just as place
        // 0 is.
        const char* what;
    } cases[] = {
        {{"2", "0", "4"}, "place 4 before a wrong sex"},
        {{"0", "0", "0"}, "place 0"},
        {{"0", "0"}, "no place"},
        {{"2", "0", "1"}, "sex 2"},
        {{"-1", "9", "1"}, "sex -1 before a wrong class"},
        {{"1", "3", "1"}, "class above the top"},
        {{"1", "-1", "1"}, "class -1"},
    };
    int slot = 1;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        LogIn(slot);
        Fields fields{"Alice"};
        // The values go behind a name that passes every check, so that nothing but the numbers can
        // cause the boot.
        fields.insert(fields.end(), c.fields.begin(), c.fields.end());
        EXPECT_THAT(Sent(slot, "addchar", fields), ElementsAre(LostConnection));
        EXPECT_FALSE(Open(slot));
        ++slot;
    }
    EXPECT_THAT(CharList(), ElementsAre("Bob"));
}

TEST_F(AccountRequests, AddCharMakesTheCharacterUnderItsFirstTwentyCharacters) {
    FileLoggingOn = true;
    LogIn(1);
    // The blank counts towards the twenty: ten letters, the blank and nine more make "Abcdefghij
    // klmnopqrs". Sex 1 is female, class 2 the Rogue, and place 3 was empty.
    EXPECT_THAT(Sent(1, "addchar", {"Abcdefghij klmnopqrstuvwxyz", "1", "2", "3"}),
                ElementsAre(Alert("Character has been created!")));
    EXPECT_FALSE(Open(1));
    EXPECT_THAT(CharList(), ElementsAre("Bob", "Abcdefghij klmnopqrs"));
    // Reads the stored file into the slot, as the connection is closed by now and the slot's own
    // record cannot be relied on.
    LoadAccountFile(1, "Hero");
    EXPECT_EQ(Accounts[1].Chars[3].Name.Trimmed(), "Abcdefghij klmnopqrs");
    EXPECT_EQ(Accounts[1].Chars[3].Sex, SexFemale);
    EXPECT_EQ(Accounts[1].Chars[3].Class, 2);
    EXPECT_THAT(Slurp("logs/player.log"),
                HasSubstr(": Character Abcdefghij klmnopqrs added to Hero's account.\r\n"));
}

TEST_F(AccountRequests, DelCharAnswersTheSameForAFullAndAnEmptyPlace) {
    FileLoggingOn = true;
    // Bob's place goes first, then one that was empty all along. Each round logs in again because
    // the answer closes the connection.
    for (const char* place : {"2", "1"}) {
        SCOPED_TRACE(place);
        LogIn(1);
        EXPECT_THAT(Sent(1, "delchar", {place}), ElementsAre(Alert("Character has been deleted!")));
        EXPECT_FALSE(Open(1));
    }
    EXPECT_THAT(CharList(), IsEmpty());
    LoadAccountFile(1, "Hero");
    EXPECT_FALSE(CharacterSlotUsed(1, 2));
    EXPECT_THAT(Slurp("logs/player.log"), HasSubstr(": Character deleted on Hero's account.\r\n"));
}

TEST_F(AccountRequests, DelCharAndUseCharBootForAPlaceOutsideOneToThree) {
    int slot = 1;
    for (const char* request : {"delchar", "usechar"}) {
        // The four cases are just below the range, just above it, no value at all, and a fraction
        // that lies between 3 and 4. A place inside the range but empty gets an alert instead, as
        // the next test shows.
        for (const Fields& fields : {Fields{"0"}, Fields{"4"}, Fields{}, Fields{"3.5"}}) {
            // The empty list has to be asked for first, since it has no element 0 to name the case
            // with.
            SCOPED_TRACE(std::string(request) + " " + (fields.empty() ? "none" : fields[0]));
            LogIn(slot);
            EXPECT_THAT(Sent(slot, request, fields), ElementsAre(LostConnection));
            EXPECT_FALSE(Open(slot));
            ++slot;
        }
    }
    EXPECT_THAT(CharList(), ElementsAre("Bob"));
}

TEST_F(AccountRequests, UseCharOfAnEmptyPlaceIsRefused) {
    LogIn(1);
    // Place 3 is a valid number, so the player is told what is wrong and not booted.
    EXPECT_THAT(Sent(1, "usechar", {"3"}), ElementsAre(Alert("Character does not exist!")));
    EXPECT_FALSE(Open(1));
}

TEST_F(AccountRequests, UseCharTakesTheCharacterIntoTheWorld) {
    LogIn(1);
    std::vector<std::string> names;
    for (const std::string& message : Sent(1, "usechar", {"2"})) {
        names.push_back(NameOf(message));
    }
    // Entering the world sends more than these three messages. Neither the others nor the order is
    // tested here.
    EXPECT_THAT(names, testing::IsSupersetOf({"LOGINOK", "CHECKFORMAP", "INGAME"}));
    EXPECT_TRUE(Open(1));
    EXPECT_TRUE(IsSlotInGame(1));
    EXPECT_EQ(Accounts[1].CharNum, 2);
    EXPECT_EQ(GetCharName(1), "Bob");
}

// Each request outside its stage is ignored: no answer, the connection stays.
TEST_F(AccountRequests, RequestsOutsideTheirStageAreIgnored) {
    net.Connect(1);
    // Slot 1 is connected but not logged in, so the requests about characters have no account to
    // work on.
    EXPECT_THAT(Sent(1, "addchar", {"Alice", "0", "0", "1"}), IsEmpty());
    EXPECT_THAT(Sent(1, "delchar", {"2"}), IsEmpty());
    EXPECT_THAT(Sent(1, "usechar", {"2"}), IsEmpty());
    EXPECT_TRUE(Open(1));

    LogIn(2);
    // Slot 2 is logged in, so a request that begins with a login name and a password comes too
    // late, even with the right password.
    EXPECT_THAT(Sent(2, "login", LoginFields("Hero", "Secret")), IsEmpty());
    EXPECT_THAT(Sent(2, "newaccount", {"Other", "secret"}), IsEmpty());
    EXPECT_THAT(Sent(2, "delaccount", {"Hero", "Secret"}), IsEmpty());
    EXPECT_TRUE(Open(2));

    // From here on the slot is in the game. The answers are thrown away so that the loop sees
    // nothing but replies to its own requests, and getclasses, answered until now, is ignored as
    // well.
    Sent(2, "usechar", {"2"});
    for (const auto& [name, fields] :
         std::vector<std::pair<std::string, Fields>>{{"getclasses", {}},
                                                     {"login", LoginFields("Hero", "Secret")},
                                                     {"addchar", {"Alice", "0", "0", "1"}},
                                                     {"delchar", {"2"}},
                                                     {"usechar", {"2"}}}) {
        SCOPED_TRACE(name);
        EXPECT_THAT(Sent(2, name, fields), IsEmpty());
    }
    EXPECT_TRUE(IsSlotInGame(2));
    EXPECT_FALSE(AccountFileExists("Other"));
    EXPECT_THAT(CharList(), ElementsAre("Bob"));
}

// The names that the account files hold, and the name list, each sorted: they must agree.
std::pair<std::vector<std::string>, std::vector<std::string>> ListedAndHeldNames(
    const std::filesystem::path& accounts) {
    std::vector<std::string> held;
    for (const auto& entry : std::filesystem::directory_iterator(accounts)) {
        // Passes over charlist.txt, and over a leftover such as Keeper.ini.tmp, whose extension is
        // ".tmp".
        if (entry.path().extension() != ".ini") {
            continue;
        }
        // A new record for each file, so that no character of the account before is counted again.
        AccountRecord account;
        ReadAccountText(ReadWholeFile(entry.path()).value_or(""), account);
        // Places are counted from 1, so the bound is included.
        for (int c = 1; c <= CharsPerAccount; ++c) {
            if (!account.Chars[c].Name.IsBlank()) {
                held.push_back(account.Chars[c].Name.Trimmed());
            }
        }
    }
    std::vector<std::string> listed;
    const std::string list = ReadWholeFile(accounts / "charlist.txt").value_or("");
    for (std::string_view line : TextLines(list)) {
        listed.emplace_back(line);
    }
    // The folder is read in no fixed order and the name list has the order of creation, so the two
    // compare only once sorted. Duplicates are kept, and a name listed twice therefore shows as a
    // difference.
    std::sort(held.begin(), held.end());
    std::sort(listed.begin(), listed.end());
    return {listed, held};
}

// A request whose write the disk refuses is answered with its failure and leaves nothing behind:
// the files, what a login lists, the name list and every later reader are as before it, and the
// same request once the disk takes writes again is made as if the first had never been.
TEST_F(AccountRequests, ARefusedWriteLeavesNothingBehindAndIsAnsweredAsSuch) {
    const std::string notCreated = "Your character could not be created, please try again later.";
    const struct {
        const char* name;
        Fields fields;
        bool loggedIn;
        const char* refused;  // made a folder, so that the writer cannot store the file
        std::string failure;
        std::string success;
    } cases[] = {
        {"newaccount",
         {"Keeper", "secret"},
         false,
         "accounts/Keeper.ini.tmp",
         "Your account could not be created, please try again later.",
         "Your account has been created!"},
        {"addchar",
         {"Alice", "0", "0", "1"},
         true,
         "accounts/Hero.ini.tmp",
         notCreated,
         "Character has been created!"},
        {"addchar",
         {"Alice", "0", "0", "1"},
         true,
         "accounts/charlist.txt.tmp",
         notCreated,
         "Character has been created!"},
        {"delchar",
         {"2"},
         true,
         "accounts/Hero.ini.tmp",
         "Your character could not be deleted, please try again later.",
         "Character has been deleted!"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " refused at " + c.refused);
        FreshOnSlotOne(c.loggedIn);
        // Taken before the blocking folder is made, and compared after it is removed, so that the
        // folder itself does not count as a change.
        const auto before = Snapshot();
        const auto namesBefore = ListedAndHeldNames(folder / "accounts");
        std::filesystem::create_directory(folder / c.refused);
        // Fresh keeps the old lines, so without this the error of an earlier row would satisfy the
        // check below.
        console.clear();
        EXPECT_THAT(Sent(1, c.name, c.fields), ElementsAre(Alert(c.failure)));
        EXPECT_FALSE(Open(1));
        EXPECT_THAT(console, Contains(HasSubstr("Is a directory")));
        std::filesystem::remove(folder / c.refused);

        EXPECT_EQ(Snapshot(), before);
        // Nothing may still be waiting to be stored. A write kept for another try would bring the
        // refused change back later, after the player was told that it had failed.
        EXPECT_EQ(UnstoredFileCount(), 0u);
        EXPECT_EQ(ListedAndHeldNames(folder / "accounts"), namesBefore);
        EXPECT_FALSE(AccountFileExists("Keeper"));
        EXPECT_FALSE(CharacterNameTaken("Alice"));
        EXPECT_TRUE(CharacterNameTaken("Bob"));
        // The login shows what a reader gets after the failure: place 1 is still empty and Bob is
        // still in place 2.
        EXPECT_THAT(Connected(2, "login", LoginFields("Hero", "Secret")),
                    ElementsAre(Msg("ALLCHARS",
                                    {"", "Warrior", "0", "Bob", "Mage", "1", "", "Warrior", "0"})));
        // Hero must be free again before slot 1 logs in to it for the second attempt.
        DropSlot(2);

        if (c.loggedIn) {
            LogIn(1);
        } else {
            net.Connect(1, "10.0.0.1");
        }
        EXPECT_THAT(Sent(1, c.name, c.fields), ElementsAre(Alert(c.success)));
        const auto namesAfter = ListedAndHeldNames(folder / "accounts");
        // After the success the list and the account files are compared with each other, not with
        // fixed names, so one check serves cases that add a name, remove one or leave the names
        // alone.
        EXPECT_EQ(namesAfter.first, namesAfter.second);
    }
}

// While a request's write is on its way its account is held: a login to it on another connection
// (here after the requester has gone) waits and then reads what the write left, the request's
// change when stored and the account as it was when refused.
TEST_F(AccountRequests, ALoginWaitsForTheOutcomeOfARequestsWriteToItsAccount) {
    for (const bool refused : {false, true}) {
        SCOPED_TRACE(refused ? "refused" : "stored");
        FreshOnSlotOne(true);
        if (refused) {
            // Blocks the account file before the request is sent, so that its write fails when the
            // writer reaches it.
            std::filesystem::create_directory(folder / "accounts/Hero.ini.tmp");
        }
        {
            HeldWriter writer(folder.Path());
            DispatchRequest(1, Request("addchar", {"Alice", "0", "0", "1"}));
            ASSERT_TRUE(ApplyResultsUntil([] { return SlotAwaitsWrite(1); }));
            // The requester leaves first, so the account is no longer in use by a connection. What
            // the second login then waits for is the write alone; otherwise it would be refused as
            // a multiple login.
            DropSlot(1);
            net.Connect(2, "10.0.0.2");
            DispatchRequest(2, Request("login", LoginFields("Hero", "Secret")));
            EXPECT_TRUE(SlotAwaitsAccount(2));
            EXPECT_THAT(net.Take(2), IsEmpty());
        }
        // Must stay behind the block: with the folder gone before the writer had tried, the write
        // would be stored and the refused round would find Alice.
        std::filesystem::remove(folder / "accounts/Hero.ini.tmp");
        FinishBackgroundWork();
        // Alice was asked for with class 0 in place 1. When stored, the first place reads "Alice",
        // "Warrior", "1"; when refused it reads as an empty place, "", "Warrior", "0". Bob's place
        // is the same in both rounds.
        const std::string alice = refused ? "" : "Alice";
        EXPECT_THAT(net.Take(2),
                    ElementsAre(Msg("ALLCHARS", {alice, "Warrior", refused ? "0" : "1", "Bob",
                                                 "Mage", "1", "", "Warrior", "0"})));
        // The name must be free again after the refusal, or nobody could use it although no
        // character has it.
        EXPECT_EQ(CharacterNameTaken("Alice"), !refused);
        DropSlot(2);
    }
}

}  // namespace
