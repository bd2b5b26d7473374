// The account stage: every change and every refusal is answered with an alert that ends the
// connection; only the class list, the character list and entering the world keep it open.
#include "server/logic/account_requests.h"

#include <algorithm>
#include <functional>
#include <string>

#include "common/ascii_case.h"
#include "common/fixed_text.h"
#include "server/connections/console_log.h"
#include "server/connections/player_connections.h"
#include "server/connections/send_primitives.h"
#include "server/connections/server_messages.h"
#include "server/connections/slot_tests.h"
#include "server/logic/account_holds.h"
#include "server/logic/awaited_writes.h"
#include "server/logic/password_checks.h"
#include "server/logic/world_entry.h"
#include "server/world/account_files.h"
#include "server/world/server_logs.h"
#include "server/world/server_settings.h"
#include "server/world/slot_accessors.h"
#include "server/world/table_resets.h"
#include "server/world/world.h"

namespace {

constexpr std::size_t MinNameLength = 3;
constexpr char ReservedCharacterName[] = "tamsel";

constexpr char ShortNameOrPassword[] =
    "Your name and password must be at least three characters in length";
constexpr char InvalidName[] =
    "Invalid name, only letters, numbers, spaces, and _ allowed in names.";
constexpr char NoSuchAccount[] = "That account name does not exist.";
constexpr char IncorrectPassword[] = "Incorrect password.";
constexpr char InvalidCharNum[] = "Invalid CharNum";

// Letters, digits, "_" and the blank; every character counts, blanks at the ends included.
bool HasOnlyNameCharacters(std::string_view name) {
    return std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
               c == '_' || c == ' ';
    });
}

bool LongEnough(std::string_view text) {
    return TrimBlanks(text).size() >= MinNameLength;
}

bool IsCharNum(Long charNum) {
    return charNum >= 1 && charNum <= CharsPerAccount;
}

// Each number on its own: the major and minor at least 0, the revision at least 1.
bool VersionAccepted(std::optional<double> major, std::optional<double> minor,
                     std::optional<double> revision) {
    return major && minor && revision && *major >= 0 && *minor >= 0 && *revision >= 1;
}

void LogPlayerLine(const std::string& line) {
    AppendLogLine(line, PlayerLog);
}

// How a request whose answer depends on a file write is answered once the outcome is back.
struct WriteAnswer {
    std::string logLine;  // to player.log once stored
    bool alsoToConsole = false;
    std::string stored;  // the alert once stored
    std::string failed;  // the alert when nothing could be stored
};

// Starts the request's write with the completion that answers it: the slot's later requests wait
// meanwhile, the loop goes on, and the account is held, so that no other connection reads it
// before the outcome is known (a refused write takes the change back). A write that could not even
// be queued is answered at once.
void AnswerOnceWritten(int slot, const std::string& login, WriteAnswer answer,
                       const std::function<bool(WriteDone)>& startWrite) {
    const std::string failed = answer.failed;
    WriteDone answerSlot = AwaitWrite(slot, [slot, answer = std::move(answer)](bool stored) {
        if (!stored) {
            SendAlertAndDrop(slot, answer.failed);
            return;
        }
        if (answer.alsoToConsole) {
            AppendConsoleLine(answer.logLine);
        }
        LogPlayerLine(answer.logLine);
        SendAlertAndDrop(slot, answer.stored);
    });
    HoldAccount(login);
    WriteDone done = [login, answerSlot = std::move(answerSlot)](bool stored) {
        answerSlot(stored);
        ReleaseAccount(login);
    };
    if (!startWrite(std::move(done))) {
        ReleaseAccount(login);
        SendAlertAndDrop(slot, failed);
    }
}

enum class AccountCheck { Passed, Refused, Waiting };

// The checks that an existing account's login and password pass, in order; the first that fails
// alerts with its text. No file name is ever built from a login that fails the character test.
// The password check runs on a hash worker: until its result is back the request waits.
AccountCheck CheckAccount(int slot, std::string_view login, std::string_view password,
                          std::string_view tooShort, std::string_view badCharacter,
                          std::optional<PasswordResult>& checked) {
    std::string_view alert;
    if (!LongEnough(login) || !LongEnough(password)) {
        alert = tooShort;
    } else if (!HasOnlyNameCharacters(login)) {
        alert = badCharacter;
    } else if (!AccountFileExists(login)) {
        alert = NoSuchAccount;
    } else {
        const std::string stored = StoredPassword(login);
        // A file without a password opens to nobody.
        if (!TrimBlanks(stored).empty()) {
            checked = CheckPassword(slot, stored, password);
            if (!checked) {
                return AccountCheck::Waiting;
            }
        }
        if (checked && checked->matches) {
            return AccountCheck::Passed;
        }
        alert = IncorrectPassword;
    }
    SendAlertAndDrop(slot, alert);
    return AccountCheck::Refused;
}

}  // namespace

void HandleGetClasses(int slot) {
    SendNewCharClassTable(slot);
}

void HandleNewAccount(int slot, std::string_view receivedLogin, std::string_view receivedPassword) {
    // Every test concerns the login and the password as they will be stored.
    const std::string_view login = receivedLogin.substr(0, NameLength);
    const std::string_view password = receivedPassword.substr(0, NameLength);
    if (!LongEnough(login) || !LongEnough(password)) {
        SendAlertAndDrop(slot, ShortNameOrPassword);
        return;
    }
    if (!HasOnlyNameCharacters(login)) {
        SendAlertAndDrop(slot, InvalidName);
        return;
    }
    if (WaitForAccount(slot, login)) {
        return;  // runs again, from its first check, once the account's write is settled
    }
    if (AccountFileExists(login)) {
        SendAlertAndDrop(slot, "Sorry, that account name is already taken!");
        return;
    }
    const std::optional<PasswordResult> hashed = HashNewPassword(slot, password);
    if (!hashed) {
        return;  // runs again, from its first check, once the hash is made
    }
    // The name is taken from here on: the file reads as present while its write is on its way.
    AnswerOnceWritten(slot, TrimBlanks(login),
                      {"Account " + std::string(login) + " has been created.", true,
                       "Your account has been created!",
                       "Your account could not be created, please try again later."},
                      [&](WriteDone done) {
                          return hashed->hash &&
                                 CreateAccountWithHash(slot, login, *hashed->hash, std::move(done));
                      });
}

void HandleDelAccount(int slot, std::string_view login, std::string_view password) {
    if (WaitForAccount(slot, login)) {
        return;  // runs again once the account's write is settled
    }
    std::optional<PasswordResult> checked;
    if (CheckAccount(slot, login, password,
                     "The name and password must be at least three characters in length",
                     NoSuchAccount, checked) != AccountCheck::Passed) {
        return;
    }
    // An account held by another connection would be written again when that one saves, with
    // its character names already freed for others to take.
    if (IsAccountOnline(login)) {
        SendAlertAndDrop(slot, "That account is in use and cannot be deleted.");
        return;
    }
    // The slot holds the account while its removal is on its way, as the slot of every other
    // request that waits for a write does, so that no new connection takes the slot unnoticed.
    LoadAccountFile(slot, login);
    // The file goes first: its characters' names are freed only once it is gone. The answer's
    // drop empties the slot.
    AnswerOnceWritten(slot, TrimBlanks(login),
                      {"Account " + TrimBlanks(login) + " has been deleted.", false,
                       "Your account has been deleted.",
                       "Your account could not be deleted, please try again later."},
                      [&](WriteDone done) { return DeleteAccountFile(login, std::move(done)); });
}

void HandleLogin(int slot, std::string_view login, std::string_view password,
                 std::optional<double> versionMajor, std::optional<double> versionMinor,
                 std::optional<double> versionRevision) {
    if (!VersionAccepted(versionMajor, versionMinor, versionRevision)) {
        SendAlertAndDrop(slot, "Version outdated, please visit " + WebAddress());
        return;
    }
    // An account that has just left is announced as gone, and its save stored, before it logs in
    // again; it then loads what the save stored.
    if (WaitForAccount(slot, login)) {
        return;
    }
    std::optional<PasswordResult> checked;
    if (CheckAccount(slot, login, password, ShortNameOrPassword, "Your name is not authorized!",
                     checked) != AccountCheck::Passed) {
        return;
    }
    // The sender is not logged in, so this finds another connection.
    if (IsAccountOnline(login)) {
        SendAlertAndDrop(slot, "Multiple account logins is not authorized.");
        return;
    }
    LoadAccountFile(slot, login);
    // A plain password from an older file: the account keeps its hash form from now on.
    if (checked->hash) {
        Accounts[slot].Password = std::move(*checked->hash);
    }
    SendCharacterList(slot);
    const std::string line = GetAccountLogin(slot) + " has logged in from " + GetSlotIP(slot) + ".";
    LogPlayerLine(line);
    AppendConsoleLine(line);
}

void HandleAddChar(int slot, std::string_view receivedName, Long sex, Long classNum, Long charNum) {
    // Every test, the account file and the name list concern the name as it will be stored.
    const std::string_view name = receivedName.substr(0, NameLength);
    if (!LongEnough(name)) {
        SendAlertAndDrop(slot, "Character name must be at least three characters in length.");
        return;
    }
    if (EqualIgnoringCase(TrimBlanks(name), ReservedCharacterName)) {
        SendAlertAndDrop(slot, "Lets get one thing straight, you are not me, ok? :)");
        return;
    }
    if (!HasOnlyNameCharacters(name)) {
        SendAlertAndDrop(slot, InvalidName);
        return;
    }
    if (!IsCharNum(charNum)) {
        BootWithReason(slot, InvalidCharNum);
        return;
    }
    if (sex != SexMale && sex != SexFemale) {
        BootWithReason(slot, "Invalid Sex (dont laugh)");
        return;
    }
    if (classNum < 0 || classNum > MaxClasses) {
        BootWithReason(slot, "Invalid Class");
        return;
    }
    if (CharacterSlotUsed(slot, charNum)) {
        SendAlertAndDrop(slot, "Character already exists!");
        return;
    }
    if (CharacterNameTaken(name)) {
        SendAlertAndDrop(slot, "Sorry, but that name is in use!");
        return;
    }
    AnswerOnceWritten(
        slot, GetAccountLogin(slot),
        {"Character " + std::string(name) + " added to " + GetAccountLogin(slot) + "'s account.",
         false, "Character has been created!",
         "Your character could not be created, please try again later."},
        [&](WriteDone done) {
            return CreateCharacter(slot, name, static_cast<Byte>(sex), static_cast<Byte>(classNum),
                                   charNum, std::move(done));
        });
}

void HandleDelChar(int slot, Long charNum) {
    if (!IsCharNum(charNum)) {
        BootWithReason(slot, InvalidCharNum);
        return;
    }
    AnswerOnceWritten(
        slot, GetAccountLogin(slot),
        {"Character deleted on " + GetAccountLogin(slot) + "'s account.", false,
         "Character has been deleted!",
         "Your character could not be deleted, please try again later."},
        [&](WriteDone done) { return DeleteCharacter(slot, charNum, std::move(done)); });
}

void HandleUseChar(int slot, Long charNum) {
    if (!IsCharNum(charNum)) {
        BootWithReason(slot, InvalidCharNum);
        return;
    }
    if (!CharacterSlotUsed(slot, charNum)) {
        SendAlertAndDrop(slot, "Character does not exist!");
        return;
    }
    Accounts[slot].CharNum = static_cast<Byte>(charNum);
    EnterWorld(slot);
}
