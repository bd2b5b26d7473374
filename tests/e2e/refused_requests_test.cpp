// The real server while its accounts folder refuses writes (mounted read-only, or a small file
// system filled to the last byte), then takes them again: every request that changes an account is
// answered with what happened and leaves nothing behind when refused, a player's leave save is kept
// and stored once the disk takes it, and the name list and the account files agree throughout.
// Mounting needs root: without it the tests are skipped.
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "common/atomic_file.h"
#include "common/ini_file.h"
#include "e2e/world_player.h"

namespace {

namespace fs = std::filesystem;

// How the accounts folder is made to refuse writes and to take them again.
class Refusal {
  public:
    virtual ~Refusal() { Release(); }
    // Before the server starts, with the seeded files in place.
    virtual bool Prepare(const fs::path& accounts) = 0;
    virtual bool Refuse() = 0;
    virtual bool Allow() = 0;
    // The folder as it was, before the server's folder goes.
    void Release() {
        if (!accounts_.empty()) {
            ::umount2(accounts_.c_str(), MNT_DETACH);
            accounts_.clear();
        }
    }

  protected:
    fs::path accounts_;
};

// The folder bound over itself, read-only while refusing.
class ReadOnlyMount : public Refusal {
  public:
    bool Prepare(const fs::path& accounts) override {
        if (::mount(accounts.c_str(), accounts.c_str(), nullptr, MS_BIND, nullptr) != 0) {
            return false;
        }
        accounts_ = accounts;
        return true;
    }
    bool Refuse() override { return Remount(MS_RDONLY); }
    bool Allow() override { return Remount(0); }

  private:
    bool Remount(unsigned long readOnly) {
        return ::mount(nullptr, accounts_.c_str(), nullptr, MS_REMOUNT | MS_BIND | readOnly,
                       nullptr) == 0;
    }
};

// A small file system of its own, filled by one file while refusing and freed by its removal.
class FullDisk : public Refusal {
  public:
    bool Prepare(const fs::path& accounts) override {
        std::map<fs::path, std::string> seeded;
        for (const auto& entry : fs::directory_iterator(accounts)) {
            seeded[entry.path().filename()] = ReadWholeFile(entry.path()).value_or("");
        }
        if (::mount("velmar-accounts", accounts.c_str(), "tmpfs", 0, "size=1m") != 0) {
            return false;
        }
        accounts_ = accounts;
        for (const auto& [name, bytes] : seeded) {
            std::ofstream(accounts / name, std::ios::binary) << bytes;
        }
        return true;
    }
    bool Refuse() override {
        std::ofstream filler(accounts_ / "filler", std::ios::binary);
        const std::string block(4096, 'x');
        while (filler.write(block.data(), static_cast<std::streamsize>(block.size()))) {
            filler.flush();
        }
        return fs::exists(accounts_ / "filler");
    }
    bool Allow() override { return fs::remove(accounts_ / "filler"); }
};

// Every name that the account files hold, and every line of the name list.
struct Names {
    std::vector<std::string> held;
    std::vector<std::string> listed;
};

Names NamesOnDisk(const fs::path& accounts) {
    Names names;
    for (const auto& entry : fs::directory_iterator(accounts)) {
        if (entry.path().extension() != ".ini") {
            continue;
        }
        const std::string text = ReadWholeFile(entry.path()).value_or("");
        for (const char* section : {"CHAR1", "CHAR2", "CHAR3"}) {
            const std::string name = IniDocument::ValueIn(text, section, "Name");
            if (!name.empty()) {
                names.held.push_back(name);
            }
        }
    }
    const std::string list = ReadWholeFile(accounts / "charlist.txt").value_or("");
    for (std::string_view line : TextLines(list)) {
        names.listed.emplace_back(line);
    }
    std::sort(names.held.begin(), names.held.end());
    std::sort(names.listed.begin(), names.listed.end());
    return names;
}

// The list and the files agree both ways, and no name is held twice.
void ExpectNamesAgree(const fs::path& accounts) {
    const Names names = NamesOnDisk(accounts);
    EXPECT_EQ(names.listed, names.held);
    EXPECT_EQ(std::adjacent_find(names.held.begin(), names.held.end()), names.held.end());
}

// The alert a fresh connection gets for one request (after a login, when given one).
std::string AlertFor(const Pieces& login, const std::string& request, const Pieces& fields) {
    GameClient client;
    EXPECT_TRUE(client.Connect());
    if (!login.empty()) {
        client.Send("login", {login[0], login[1], "0", "0", "1"});
        client.Expect("ALLCHARS");
    }
    client.Send(request, fields);
    const Pieces alert = client.Expect("ALERTMSG");
    return alert.size() > 1 ? alert[1] : "";
}

// The names of the characters that a login lists.
Pieces CharacterNames(const std::string& login, const std::string& password) {
    GameClient client;
    EXPECT_TRUE(client.Connect());
    client.Send("login", {login, password, "0", "0", "1"});
    const Pieces list = client.Expect("ALLCHARS");
    Pieces names;
    for (std::size_t at = 1; at < list.size(); at += 3) {
        names.push_back(list[at]);
    }
    return names;
}

const Pieces Bob{"BobAcct", "pw2"};
const Pieces Del{"DelAcct", "pw4"};

void RefusedThenTaken(Refusal& refusal, const std::string& deletedWhileRefused) {
    SeededServer world;
    world.AddAccount("AnnAcct", "pw1", {{"Ann", 0, 1, 4, 4}});
    world.AddAccount("BobAcct", "pw2", {{"Bob", 0, 1, 5, 5}, {"Cid", 1, 1, 6, 6}});
    world.AddAccount("DelAcct", "pw4",
                     {{"Eve", 0, 1, 5, 5}, {"Fay", 0, 1, 5, 5}, {"Gus", 1, 1, 5, 5}});
    const fs::path accounts = world.Process().Folder() / "accounts";
    if (!refusal.Prepare(accounts)) {
        GTEST_SKIP() << "cannot mount here: " << std::strerror(errno);
    }
    struct Unmount {
        Refusal& refusal;
        ~Unmount() { refusal.Release(); }
    } unmount{refusal};
    // A save tick every 100 ms, so that a refused save is soon tried again.
    world.Start({"--autosave-seconds", "1"});
    Player ann = EnterWithFirstCharacter("AnnAcct", "pw1");
    ann.client.Send("playermove", {"0", "1"});
    ann.client.Drain();
    ExpectNamesAgree(accounts);
    const Names before = NamesOnDisk(accounts);

    ASSERT_TRUE(refusal.Refuse());
    EXPECT_EQ(AlertFor({}, "newaccount", {"NewAcct", "pw3"}),
              "Your account could not be created, please try again later.");
    EXPECT_EQ(AlertFor(Bob, "addchar", {"Hal", "0", "0", "3"}),
              "Your character could not be created, please try again later.");
    EXPECT_EQ(AlertFor(Bob, "delchar", {"2"}),
              "Your character could not be deleted, please try again later.");
    EXPECT_EQ(AlertFor({}, "delaccount", Del), deletedWhileRefused);
    const bool deleted = deletedWhileRefused == "Your account has been deleted.";
    // Ann leaves: her save is refused, kept, and tried again.
    ann.client = GameClient();
    ASSERT_TRUE(world.Process().WaitForOutput("The account AnnAcct could not be saved: "));

    // Nothing of the refused requests is left, for any reader.
    EXPECT_EQ(AlertFor({}, "login", {"NewAcct", "pw3", "0", "0", "1"}),
              "That account name does not exist.");
    EXPECT_EQ(CharacterNames("BobAcct", "pw2"), (Pieces{"Bob", "Cid", ""}));
    if (!deleted) {
        EXPECT_EQ(CharacterNames("DelAcct", "pw4"), (Pieces{"Eve", "Fay", "Gus"}));
        EXPECT_EQ(NamesOnDisk(accounts).listed, before.listed);
    }

    ASSERT_TRUE(refusal.Allow());
    ASSERT_TRUE(world.Process().WaitForOutput("The account AnnAcct has been saved."));
    EXPECT_NE(world.Process().ReadFile("accounts/annacct.ini").find("Y= 3"), std::string::npos);
    // The deleted account's names come free once the list is stored again.
    for (int wait = 0; wait < 100 && NamesOnDisk(accounts).listed != NamesOnDisk(accounts).held;
         ++wait) {
        Pause(20);
    }
    ExpectNamesAgree(accounts);

    // The same requests now go through, as if the refused ones had never been.
    EXPECT_EQ(AlertFor({}, "newaccount", {"NewAcct", "pw3"}), "Your account has been created!");
    EXPECT_EQ(AlertFor(Bob, "addchar", {"Hal", "0", "0", "3"}), "Character has been created!");
    EXPECT_EQ(AlertFor({"NewAcct", "pw3"}, "addchar", {"Hal", "0", "0", "1"}),
              "Sorry, but that name is in use!");
    EXPECT_EQ(AlertFor(Bob, "delchar", {"2"}), "Character has been deleted!");
    if (!deleted) {
        EXPECT_EQ(AlertFor({}, "delaccount", Del), "Your account has been deleted.");
    }
    EXPECT_EQ(AlertFor({"NewAcct", "pw3"}, "addchar", {"Eve", "0", "0", "1"}),
              "Character has been created!");
    EXPECT_EQ(CharacterNames("BobAcct", "pw2"), (Pieces{"Bob", "", "Hal"}));
    world.Stop();
    ExpectNamesAgree(accounts);
    EXPECT_EQ(NamesOnDisk(accounts).listed, (std::vector<std::string>{"Ann", "Bob", "Eve", "Hal"}));
}

TEST(RefusedRequests, AReadOnlyAccountsFolderLeavesNoTraceOfARefusedRequestAndKeepsTheLeaveSave) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "mounting needs root";
    }
    ReadOnlyMount refusal;
    RefusedThenTaken(refusal, "Your account could not be deleted, please try again later.");
}

// A full disk still takes a removal: the account deletion is made, and said.
TEST(RefusedRequests, AFullDiskLeavesNoTraceOfARefusedRequestAndKeepsTheLeaveSave) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "mounting needs root";
    }
    FullDisk refusal;
    RefusedThenTaken(refusal, "Your account has been deleted.");
}

}  // namespace
