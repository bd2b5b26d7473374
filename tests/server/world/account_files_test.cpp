// Account files, characters, passwords and the character-name list.
#include "server/world/account_files.h"

#include <signal.h>
#include <sodium.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "common/background_work.h"
#include "common/ini_file.h"
#include "common/queued_writes.h"
#include "server/connections/console_log.h"
#include "server/logic/vitals.h"
#include "server/support/fake_transport.h"
#include "server/world/passwords.h"
#include "server/world/slot_accessors.h"
#include "storage_fixture.h"

#include <gmock/gmock.h>

namespace {

// A build through a compiler cache may name this file relative to the build folder.
std::filesystem::path FixturePath(const char* name) {
    std::filesystem::path source(__FILE__);
    if (source.is_relative()) {
        // __FILE__ holds the path as the compiler was given it, so a relative one is joined to the
        // build folder; with the variable unset it stays relative to the folder the test runs in.
        if (const char* build = std::getenv("VELMAR_BUILD_DIR")) {
            source = std::filesystem::path(build) / source;
        }
    }
    return source.parent_path() / "fixtures" / name;
}

std::string Upper(std::string text) {
    // The lambda takes unsigned char because std::toupper is undefined for negative values, and a
    // byte such as 0xE9 is negative where char is signed.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return text;
}

// The lines of a file's text, without their line ends.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find("\r\n", start);
        // On a last line without a line end, end is npos; the count is then huge and substr cuts
        // it at the end of the text. "a\r\nb" gives "a" and "b", and "a\r\n" gives just "a", with
        // no empty line after it.
        lines.push_back(text.substr(start, end - start));
        start = end == std::string::npos ? text.size() : end + 2;
    }
    return lines;
}

// Gives each test an accounts folder, a name list and exactly one character class. The class
// numbers all differ (5 to 9), so a value copied from the wrong class field shows up in a
// comparison.
class AccountFiles : public StorageTest {
  protected:
    void SetUp() override {
        StorageTest::SetUp();
        MakeFolders({"accounts", "data", "logs"});
        // Class 1 is the only one, and the test of character creation relies on class 2 being
        // refused.
        MaxClasses = 1;
        Classes.Resize(1);
        Classes[1].Name = "Warrior";
        Classes[1].Sprite = 5;
        Classes[1].STR = 6;
        Classes[1].DEF = 7;
        Classes[1].SPEED = 8;
        Classes[1].MAGI = 9;
        EnsureCharList();
    }
};

TEST_F(AccountFiles, ANewAccountWithOneCharacterIsWrittenKeyForKeyWithOnlyAHashOfThePassword) {
    FileLoggingOn = true;
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    ASSERT_TRUE(CreateAccount(1, "Hero", "Secret1"));
    ASSERT_TRUE(CreateCharacter(1, "Bob", SexFemale, 1, 1));
    FinishBackgroundWork();
    const std::string printed =
        testing::internal::GetCapturedStdout() + testing::internal::GetCapturedStderr();

    const std::vector<std::string> written = Lines(Slurp("accounts/Hero.ini"));
    const std::vector<std::string> golden = Lines(*ReadWholeFile(FixturePath("new_account.ini")));
    ASSERT_EQ(written.size(), golden.size());
    for (std::size_t i = 0; i < golden.size(); ++i) {
        if (golden[i] == "Password=<hash>") {
            EXPECT_TRUE(written[i].starts_with("Password=$argon2id$")) << written[i];
            EXPECT_TRUE(StoredPasswordMatches(written[i].substr(9), "secret1"));
        } else {
            EXPECT_EQ(written[i], golden[i]) << "line " << i + 1;
        }
    }
    const auto firstChar = std::find(written.begin(), written.end(), "[CHAR1]");
    const auto secondChar = std::find(written.begin(), written.end(), "[CHAR2]");
    EXPECT_EQ(secondChar - firstChar - 1, 195);

    // The character in memory is the one written, with full vitals, and it is the current one.
    EXPECT_EQ(Accounts[1].CharNum, 1);
    EXPECT_EQ(GetCharHP(1), CharFullHP(1));
    EXPECT_EQ(GetCharMP(1), CharFullMP(1));
    EXPECT_EQ(GetCharSP(1), CharFullSP(1));
    EXPECT_EQ(Slurp("accounts/charlist.txt"), "Bob\r\n");

    for (const auto& [name, bytes] : Snapshot()) {
        EXPECT_EQ(Upper(bytes).find("SECRET1"), std::string::npos) << name;
    }
    EXPECT_EQ(Upper(printed).find("SECRET1"), std::string::npos);
}

TEST_F(AccountFiles, APlainPasswordFromAnOlderFileMatchesInAnyCaseAndIsHashedAtTheNextSave) {
    Spit("accounts/old.ini",
         "[GENERAL]\r\nLogin=Old\r\nPassword=Secret1\r\n[CHAR1]\r\nName=Ann\r\n");
    struct Case {
        const char* login;
        const char* password;
        bool matches;
    };
    const Case cases[] = {
        {"Old", "Secret1", true},  {"old", "sEcReT1", true}, {"OLD", "  SECRET1 ", true},
        {"Old", "Secret2", false}, {"Old", "Secret", false}, {"Nobody", "Secret1", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PasswordMatches(c.login, c.password), c.matches) << c.login << " " << c.password;
    }

    LoadAccountFile(2, "old");
    EXPECT_EQ(Accounts[2].Password, "Secret1");
    ASSERT_TRUE(WriteAccountFile(2));
    EXPECT_TRUE(IsPasswordHash(Accounts[2].Password));
    FinishBackgroundWork();
    EXPECT_TRUE(
        ReadIniValue(folder / "accounts/old.ini", "GENERAL", "Password").starts_with("$argon2id$"));
    EXPECT_EQ(Upper(Slurp("accounts/old.ini")).find("SECRET1"), std::string::npos);
    EXPECT_TRUE(PasswordMatches("Old", "secret1"));
    EXPECT_FALSE(PasswordMatches("Old", "Secret2"));
    EXPECT_EQ(ReadIniValue(folder / "accounts/old.ini", "CHAR1", "Name"), "Ann");
}

TEST_F(AccountFiles, AHashWrittenWithOtherCostsStillVerifiesAndAFileWithoutPasswordOpensToNobody) {
    // libsodium must be initialised before its other functions are used. sodium_init returns 0 the
    // first time, 1 if it was done already and -1 on failure, hence the test for at least 0.
    ASSERT_GE(sodium_init(), 0);
    char hash[crypto_pwhash_STRBYTES];
    // The costs are one pass and 64 KiB. They are stored inside the hash string, so verifying
    // needs no knowledge of them. The hashed text is in capitals, 7 characters long, and "secret1"
    // matches it only because the input is capitalised before the check.
    ASSERT_EQ(crypto_pwhash_str(hash, "SECRET1", 7, 1, 64 * 1024), 0);
    Spit("accounts/cheap.ini",
         std::string("[GENERAL]\r\nLogin=Cheap\r\nPassword=") + hash + "\r\n");
    EXPECT_TRUE(PasswordMatches("cheap", "secret1"));
    EXPECT_FALSE(PasswordMatches("cheap", "secret2"));

    // With no Password key the stored value is empty. An empty or blank input must not count as
    // equal to it.
    Spit("accounts/open.ini", "[GENERAL]\r\nLogin=Open\r\n");
    EXPECT_FALSE(PasswordMatches("open", ""));
    EXPECT_FALSE(PasswordMatches("open", "   "));
}

TEST_F(AccountFiles, LoginsOutsideTheAllowedSetCreateReadAndDeleteNothing) {
    MakeFolders({"accounts/a"});
    // These files are what a careless path would reach: "../data" leads from accounts to data.ini,
    // "a/b" into a subfolder, and the login of 21 letters, if cut to 20, to the file named with
    // 20. Each has the password pw1, so a match below would mean the file was read.
    Spit("data.ini", "[GENERAL]\r\nLogin=data\r\nPassword=pw1\r\n");
    Spit("accounts/a.b.ini", "[GENERAL]\r\nLogin=a.b\r\nPassword=pw1\r\n");
    Spit("accounts/a/b.ini", "[GENERAL]\r\nLogin=a/b\r\nPassword=pw1\r\n");
    Spit("accounts/aaaaaaaaaaaaaaaaaaaa.ini", "[GENERAL]\r\nLogin=a\r\nPassword=pw1\r\n");
    const auto before = Snapshot();

    const char* logins[] = {"a.b", "../data", "a/b",   "a\\b",  "aaaaaaaaaaaaaaaaaaaaa",
                            "",    "    ",    "tab\t", "H\xe9", "a:b",
                            "..",  "*"};
    for (const char* login : logins) {
        SCOPED_TRACE(login);
        EXPECT_FALSE(NamesAccountFile(login));
        EXPECT_FALSE(AccountFileExists(login));
        EXPECT_FALSE(PasswordMatches(login, "pw1"));
        EXPECT_FALSE(CreateAccount(1, login, "pw1"));
        EXPECT_TRUE(Accounts[1].Login.IsBlank());
        // The load must leave the slot blank, not fill it from one of the planted files.
        LoadAccountFile(1, login);
        EXPECT_TRUE(Accounts[1].Login.IsBlank());
        EXPECT_TRUE(Accounts[1].Password.empty());
        EXPECT_FALSE(DeleteAccountFile(login));
    }
    // Comparing the whole snapshot also catches a file that was created, changed or removed under
    // an unexpected name.
    EXPECT_EQ(Snapshot(), before);

    // Twenty characters are still accepted. Blanks at the ends are trimmed, while an inner blank,
    // digits and an underscore are allowed.
    EXPECT_TRUE(NamesAccountFile("aaaaaaaaaaaaaaaaaaaa"));
    EXPECT_TRUE(NamesAccountFile(" Hero Man_1 "));
}

TEST_F(AccountFiles, OneAccountFileServesTheLoginInEveryCase) {
    ASSERT_TRUE(CreateAccount(1, "Hero", "Secret1"));
    FinishBackgroundWork();
    EXPECT_TRUE(RegularFileExists(folder / "accounts/Hero.ini"));
    for (const char* login : {"hero", "HERO", " hErO "}) {
        EXPECT_TRUE(AccountFileExists(login)) << login;
        EXPECT_TRUE(PasswordMatches(login, "secret1")) << login;
    }
    LoadAccountFile(2, "HERO");
    EXPECT_EQ(GetAccountLogin(2), "Hero");
    Accounts[2].Chars[3].Name = "Cal";
    ASSERT_TRUE(WriteAccountFile(2));
    FinishBackgroundWork();
    int accountFiles = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder / "accounts")) {
        accountFiles += entry.path().extension() == ".ini";
    }
    EXPECT_EQ(accountFiles, 1);
    EXPECT_EQ(ReadIniValue(folder / "accounts/Hero.ini", "CHAR3", "Name"), "Cal");
    EXPECT_TRUE(DeleteAccountFile("hErO"));
    EXPECT_FALSE(AccountFileExists("Hero"));
}

TEST_F(AccountFiles, OfTwoFilesThatDifferOnlyInCaseTheOneFirstInByteOrderIsTheAccount) {
    Spit("accounts/twin.ini", "[GENERAL]\r\nLogin=twin\r\n[CHAR1]\r\nName=Small\r\n");
    Spit("accounts/Twin.ini", "[GENERAL]\r\nLogin=Twin\r\n[CHAR1]\r\nName=Mixed\r\n");
    Spit("accounts/tWIN.INI", "[GENERAL]\r\nLogin=tWIN\r\n[CHAR1]\r\nName=Odd\r\n");
    for (const char* login : {"twin", "TWIN", "Twin", "tWIN"}) {
        SCOPED_TRACE(login);
        LoadAccountFile(1, login);
        EXPECT_EQ(Accounts[1].Chars[1].Name.Trimmed(), "Mixed");
    }
    Accounts[1].Chars[1].Level = 4;
    ASSERT_TRUE(WriteAccountFile(1));
    FinishBackgroundWork();
    EXPECT_EQ(ReadIniValue(folder / "accounts/Twin.ini", "CHAR1", "Level"), "4");
    EXPECT_EQ(ReadIniValue(folder / "accounts/twin.ini", "CHAR1", "Level"), "");
}

TEST_F(AccountFiles, AFileWhoseLoginKeyNamesAnotherAccountStillSavesToItself) {
    ASSERT_TRUE(CreateAccount(1, "Hero", "Secret1"));
    ASSERT_TRUE(CreateAccount(1, "Admin", "Secret2"));
    FinishBackgroundWork();
    ASSERT_TRUE(WriteIniValue(folder / "accounts/Hero.ini", "GENERAL", "Login", "Admin"));
    const auto adminBefore = ReadWholeFile(folder / "accounts/admin.ini");
    LoadAccountFile(2, "hero");
    EXPECT_EQ(GetAccountLogin(2), "hero");
    Accounts[2].Chars[1].Name = "Cal";
    ASSERT_TRUE(WriteAccountFile(2));
    FinishBackgroundWork();
    EXPECT_EQ(ReadIniValue(folder / "accounts/Hero.ini", "CHAR1", "Name"), "Cal");
    EXPECT_EQ(ReadWholeFile(folder / "accounts/admin.ini"), adminBefore);
}

TEST_F(AccountFiles, ValuesAreReadRoundedHalfToEvenAndABadOneLeavesOnlyItsFieldAtZero) {
    const std::string text =
        "[GENERAL]\r\nLogin=ABCDEFGHIJKLMNOPQRSTUVWXY\r\nPassword=$argon2id$x\r\n"
        "[CHAR1]\r\nName=NameOfTwentyFiveLetters\r\nLevel=300\r\nExp= 12.5\r\nHP=12abc\r\n"
        "Sprite=40000\r\nDir=-1\r\nInvItemVal3=-5\r\nInvItemNum3=13.5\r\nSpell20=7\r\nMap=0\r\n"
        "X=3\r\n"
        "[CHAR2]\r\nLevel=3.5\r\nSP=abc\r\nMap=5\r\nX=2\r\nY=3\r\n";
    AccountRecord account;
    ReadAccountText(text, account);
    // The 25 letters of the login are cut to 20, as is the character name further down.
    EXPECT_EQ(account.Login.Trimmed(), "ABCDEFGHIJKLMNOPQRST");
    EXPECT_EQ(account.Password, "$argon2id$x");
    const CharacterRecord& first = account.Chars[1];
    EXPECT_EQ(first.Name.Trimmed(), "NameOfTwentyFiveLett");
    // 300 does not fit a Byte, which ends at 255, so the field becomes 0 and is neither wrapped
    // nor clamped. Sprite=40000 and Dir=-1 are out of range for their fields in the same way.
    EXPECT_EQ(first.Level, 0);
    // Halves go to the even neighbour: 12.5 becomes 12, while 13.5 becomes 14 and 3.5 becomes 4
    // below.
    EXPECT_EQ(first.Exp, 12);
    // The number at the start of "12abc" counts and the rest is ignored; "abc" has no number at
    // its start and gives 0, as SP shows below.
    EXPECT_EQ(first.HP, 12);
    EXPECT_EQ(first.Sprite, 0);
    EXPECT_EQ(first.Dir, 0);
    EXPECT_EQ(first.Inv[3].Value, -5);
    EXPECT_EQ(first.Inv[3].Num, 14);
    EXPECT_EQ(first.Spell[20], 7);
    EXPECT_EQ(first.Map, StartMap);  // a character without a map starts at the start place
    // The file's X=3 is dropped along with Map=0, since a position means nothing without its map.
    // The second character has map 5 and keeps its own X and Y.
    EXPECT_EQ(first.X, StartX);
    EXPECT_EQ(first.Y, StartY);
    const CharacterRecord& second = account.Chars[2];
    EXPECT_EQ(second.Level, 4);
    EXPECT_EQ(second.SP, 0);
    EXPECT_EQ(second.Map, 5);
    EXPECT_EQ(second.X, 2);
    EXPECT_EQ(second.Y, 3);
    // The text has no section for the third character, and it still gets the start map.
    EXPECT_EQ(account.Chars[3].Map, StartMap);
}

TEST_F(AccountFiles, WritingKeepsTheOldFilesOtherLinesAndWritesNegativesWithoutABlank) {
    AccountRecord account;
    account.Login = "Hero";
    account.Password = "$argon2id$stored";
    account.Chars[1].Exp = -5;
    account.Chars[1].Level = 7;
    const std::string text =
        AccountFileText(account, "[GENERAL]\r\nNote=kept\r\nLogin=Old\r\n[EXTRA]\r\nx=1\r\n");
    const std::vector<std::string> lines = Lines(text);
    // The lines are indexed up to 5 below, so a shorter text has to stop the test here.
    ASSERT_GE(lines.size(), 6u);
    EXPECT_EQ(lines[0], "[GENERAL]");
    EXPECT_EQ(lines[1], "Note=kept");
    EXPECT_EQ(lines[2], "Login=Hero");
    // The old text had no Password key; the new one is added at the end of its own section, ahead
    // of [EXTRA].
    EXPECT_EQ(lines[3], "Password=$argon2id$stored");
    EXPECT_EQ(lines[4], "[EXTRA]");
    EXPECT_EQ(lines[5], "x=1");
    const IniDocument document = IniDocument::Parse(text);
    EXPECT_NE(text.find("\r\nExp=-5\r\n"), std::string::npos);
    // A number that is not negative has a blank where the minus sign would be, so 7 is written as
    // " 7" and -5 as "-5". IniDocument::Get returns the value without that blank.
    EXPECT_NE(text.find("\r\nLevel= 7\r\n"), std::string::npos);
    EXPECT_EQ(document.Get("CHAR3", "Spell20"), "0");
}

TEST_F(AccountFiles, CreatingACharacterFillsItFromItsClassOnlyWhenItsPlaceIsFree) {
    ASSERT_TRUE(CreateAccount(1, "Hero", "Secret1"));
    EXPECT_FALSE(CreateCharacter(1, "Bob", SexMale, 2, 1));  // no class 2
    EXPECT_FALSE(CreateCharacter(1, "Bob", SexMale, 1, 4));
    ASSERT_TRUE(CreateCharacter(1, "Bob", SexMale, 1, 2));
    EXPECT_FALSE(CreateCharacter(1, "Zed", SexFemale, 1, 2));

    const CharacterRecord& bob = Accounts[1].Chars[2];
    EXPECT_EQ(bob.Name.Trimmed(), "Bob");
    EXPECT_EQ(bob.Sprite, 5);
    EXPECT_EQ(bob.STR, 6);
    EXPECT_EQ(bob.MAGI, 9);
    EXPECT_EQ(bob.Level, 1);
    EXPECT_EQ(bob.Map, StartMap);
    EXPECT_EQ(bob.HP, (6 / 2 + 1 + 6) * 2);
    EXPECT_TRUE(CharacterNameTaken("Bob"));  // at once, before the writer has stored it

    FinishBackgroundWork();
    EXPECT_EQ(Slurp("accounts/charlist.txt"), "Bob\r\n");
    AccountRecord saved;
    ReadAccountText(Slurp("accounts/Hero.ini"), saved);
    EXPECT_EQ(saved.Chars[2], bob);
}

TEST_F(AccountFiles, TheNameListComparesTrimmedWithoutRegardToCase) {
    Spit("accounts/charlist.txt", "Bob\r\nAlice\r\n bob \r\nBOBBY\r\nbOB\r\n");
    for (const char* name : {"bob", "BOB", "  Bob  ", "alice", "Bobby"}) {
        EXPECT_TRUE(CharacterNameTaken(name)) << name;
    }
    EXPECT_FALSE(CharacterNameTaken("Bo"));
    RemoveNameFromCharList("bOb");
    EXPECT_FALSE(CharacterNameTaken("bob"));
    FinishBackgroundWork();
    EXPECT_EQ(Slurp("accounts/charlist.txt"), "Alice\r\nBOBBY\r\n");

    Spit("accounts/charlist.txt", "Alice");  // a last line without its line end
    AddNameToCharList("Bob");
    FinishBackgroundWork();
    EXPECT_EQ(Slurp("accounts/charlist.txt"), "Alice\r\nBob\r\n");
}

TEST_F(AccountFiles, DeletingACharacterFreesItsNameAndSavesItBlank) {
    ASSERT_TRUE(CreateAccount(1, "Hero", "Secret1"));
    ASSERT_TRUE(CreateCharacter(1, "Bob", SexMale, 1, 1));
    ASSERT_TRUE(CreateCharacter(1, "Ann", SexFemale, 1, 3));
    ASSERT_TRUE(DeleteCharacter(1, 1));
    // The name stays taken until the file without the character is stored.
    EXPECT_TRUE(CharacterNameTaken("Bob"));
    FinishBackgroundWork();
    EXPECT_EQ(Slurp("accounts/charlist.txt"), "Ann\r\n");
    EXPECT_FALSE(CharacterSlotUsed(1, 1));
    EXPECT_EQ(ReadIniValue(folder / "accounts/Hero.ini", "CHAR1", "Name"), "");
    EXPECT_EQ(ReadIniValue(folder / "accounts/Hero.ini", "CHAR1", "Map"), "1");
    EXPECT_EQ(ReadIniValue(folder / "accounts/Hero.ini", "CHAR1", "HP"), "0");

    ASSERT_TRUE(DeleteCharacter(1, 2));  // an empty place: the list stays as it is
    FinishBackgroundWork();
    EXPECT_EQ(Slurp("accounts/charlist.txt"), "Ann\r\n");
}

TEST_F(AccountFiles, SavingTheOnlineAccountsWritesEverySlotInTheWorldAlsoOneWhoseSocketFailed) {
    FakeTransport transport;
    for (int slot : {1, 2, 3}) {
        transport.Connect(slot);
        ASSERT_TRUE(
            CreateAccount(slot, "Player" + std::to_string(slot), "pw" + std::to_string(slot)));
        Accounts[slot].CharNum = 1;
        Accounts[slot].Chars[1].Exp = 1000 + slot;
    }
    Accounts[1].InGame = true;
    Accounts[3].InGame = true;
    transport.connected.erase(3);  // its socket failed; the slot was not dropped yet
    ASSERT_TRUE(SaveOnlineAccounts());
    FinishBackgroundWork();
    EXPECT_EQ(ReadIniValue(folder / "accounts/Player1.ini", "CHAR1", "Exp"), "1001");
    EXPECT_EQ(ReadIniValue(folder / "accounts/Player2.ini", "CHAR1", "Exp"), "0");
    EXPECT_EQ(ReadIniValue(folder / "accounts/Player3.ini", "CHAR1", "Exp"), "1003");
}

TEST_F(AccountFiles, SavesOfOneAccountReachTheDiskInTheOrderTheyWereMade) {
    ASSERT_TRUE(CreateAccount(1, "Hero", "Secret1"));
    FinishBackgroundWork();  // the new account's file is stored, and its temporary file gone
    auto savedLevel = [&] {
        AccountRecord saved;
        ReadAccountText(Slurp("accounts/Hero.ini"), saved);
        return saved.Chars[1].Level;
    };
    for (Byte level = 2; level <= 6; ++level) {
        Accounts[1].Chars[1].Level = level;
        ASSERT_TRUE(QueueAccountSave(1));
    }
    // A request's write comes after the saves queued before it.
    Accounts[1].Chars[1].Level = 9;
    bool stored = false;
    ASSERT_TRUE(WriteAccountFile(1, [&](bool ok) { stored = ok && savedLevel() == 9; }));
    FinishBackgroundWork();
    EXPECT_TRUE(stored);
    Accounts[1].Chars[1].Level = 10;
    ASSERT_TRUE(QueueAccountSave(1));
    FinishBackgroundWork();
    EXPECT_EQ(savedLevel(), 10);
    // A deletion comes after the saves queued before it.
    ASSERT_TRUE(QueueAccountSave(1));
    EXPECT_TRUE(DeleteAccountFile("Hero"));
    EXPECT_FALSE(AccountFileExists("Hero"));
    FinishBackgroundWork();
    EXPECT_FALSE(std::filesystem::exists(folder / "accounts/Hero.ini"));
}

TEST_F(AccountFiles, AFailedSaveStaysTheAccountUntilANewerOneIsStoredAndIsLoggedOnce) {
    LogFileStores();
    std::vector<std::string> console;
    SetConsoleLineSink([&](std::string_view line) { console.emplace_back(line); });
    ASSERT_TRUE(CreateAccount(1, "Hero", "Secret1"));
    FinishBackgroundWork();  // the new account's file is stored, and its temporary file gone
    auto savedLevel = [&] {
        AccountRecord saved;
        ReadAccountText(Slurp("accounts/Hero.ini"), saved);
        return saved.Chars[1].Level;
    };
    // The writer cannot store Hero's saves: its temporary file's name is a folder's.
    const auto refusal = folder / "accounts/Hero.ini.tmp";
    std::filesystem::create_directory(refusal);
    Accounts[1].Chars[1].Level = 7;
    ASSERT_TRUE(QueueAccountSave(1));
    LoadAccountFile(2, "HERO");  // the save on its way
    EXPECT_EQ(Accounts[2].Chars[1].Level, 7);
    FinishBackgroundWork();
    Accounts[1].Chars[1].Level = 8;
    ASSERT_TRUE(QueueAccountSave(1));  // refused again
    FinishBackgroundWork();

    // The failed save is still what the account holds, for a load, a password check and a save.
    EXPECT_EQ(savedLevel(), 0);
    LoadAccountFile(2, "HERO");
    EXPECT_EQ(Accounts[2].Chars[1].Level, 8);
    EXPECT_TRUE(PasswordMatches("Hero", "secret1"));

    std::filesystem::remove(refusal);
    Accounts[1].Chars[1].Level = 9;
    ASSERT_TRUE(QueueAccountSave(1));
    FinishBackgroundWork();
    SetConsoleLineSink({});
    SetFileStoreReport({});
    EXPECT_EQ(savedLevel(), 9);
    EXPECT_EQ(UnstoredFileCount(), 0u);
    EXPECT_THAT(console,
                testing::ElementsAre("The account Hero could not be saved: Is a directory. "
                                     "It is kept and tried again at the next save.",
                                     "The account Hero has been saved."));
}

TEST_F(AccountFiles, AnAutosaveWithNobodyInTheWorldTriesAFailedLeaveSaveAgain) {
    ASSERT_TRUE(CreateAccount(1, "Hero", "Secret1"));
    FinishBackgroundWork();
    const auto refusal = folder / "accounts/Hero.ini.tmp";
    std::filesystem::create_directory(refusal);
    Accounts[1].Chars[1].Exp = 4242;
    ASSERT_TRUE(QueueAccountSave(1));
    FinishBackgroundWork();
    ResetSlot(1);  // the player has gone
    std::filesystem::remove(refusal);

    ASSERT_TRUE(SaveOnlineAccounts());
    FinishBackgroundWork();
    EXPECT_EQ(ReadIniValue(folder / "accounts/Hero.ini", "CHAR1", "Exp"), "4242");
    EXPECT_EQ(UnstoredFileCount(), 0u);
}

TEST_F(AccountFiles, KillingTheServerWhileItSavesNeverLeavesAPartAccountFile) {
    ASSERT_TRUE(CreateAccount(1, "Hero", "Secret1"));
    ASSERT_TRUE(CreateCharacter(1, "Bob", SexMale, 1, 1));
    FinishBackgroundWork();
    const std::string firstImage = Slurp("accounts/Hero.ini");
    const std::size_t lineCount = Lines(firstImage).size();
    CharacterRecord expected = Accounts[1].Chars[1];

    for (int round = 0; round < 12; ++round) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            for (Long exp = 1;; ++exp) {
                Accounts[1].Chars[1].Exp = exp;
                Accounts[1].Chars[1].Inv[50].Value = exp;
                // fork copies no writer thread: the child stores each save as the writer does.
                ReplaceFile(folder / "accounts/Hero.ini", AccountFileText(Accounts[1], firstImage));
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(3 + 7 * round));
        kill(child, SIGKILL);
        waitpid(child, nullptr, 0);

        const std::string image = Slurp("accounts/Hero.ini");
        ASSERT_EQ(Lines(image).size(), lineCount) << "round " << round;
        ASSERT_TRUE(image.ends_with("Spell20= 0\r\n"));
        AccountRecord saved;
        ReadAccountText(image, saved);
        EXPECT_EQ(saved.Login.Trimmed(), "Hero");
        EXPECT_EQ(saved.Password, Accounts[1].Password);
        // Both changed fields belong to the same save.
        EXPECT_EQ(saved.Chars[1].Exp, saved.Chars[1].Inv[50].Value);
        expected.Exp = saved.Chars[1].Exp;
        expected.Inv[50].Value = saved.Chars[1].Exp;
        EXPECT_EQ(saved.Chars[1], expected);
    }
}

}  // namespace
