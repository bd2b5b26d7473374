// Account files, characters and the character-name list.
#include "server/world/account_files.h"

#include <array>
#include <functional>
#include <string>
#include <system_error>
#include <vector>

#include "common/ascii_case.h"
#include "common/atomic_file.h"
#include "common/ini_file.h"
#include "common/program_folder.h"
#include "common/queued_writes.h"
#include "server/connections/console_log.h"
#include "server/connections/slot_tests.h"
#include "server/logic/vitals.h"
#include "server/world/account_file_index.h"
#include "server/world/ini_fields.h"
#include "server/world/passwords.h"
#include "server/world/table_resets.h"

namespace {

constexpr char GeneralSection[] = "GENERAL";
constexpr char CharListFile[] = "accounts/charlist.txt";

// Plain ASCII ranges, so the answer does not depend on the locale and bytes above 127 fail.
bool IsLoginCharacter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
           c == ' ';
}

bool SameName(std::string_view a, std::string_view b) {
    return EqualIgnoringCase(TrimBlanks(a), TrimBlanks(b));
}

std::string CharSection(int charNum) {
    return "CHAR" + NumberText(charNum);
}

// The numbered keys of a character, made once rather than for every key of every read and write.
struct NumberedKeys {
    // Element 0 stays empty: the arrays are indexed by inventory and spell slot numbers, which
    // start at 1.
    std::array<std::string, InventorySize + 1> invItemNum, invItemVal, invItemDur;
    std::array<std::string, SpellSlotCount + 1> spell;
};

const NumberedKeys& CharacterNumberedKeys() {
    // Built by the first call; the language makes this initialization run once even when threads
    // meet here.
    static const NumberedKeys keys = [] {
        NumberedKeys made;
        for (int n = 1; n <= InventorySize; ++n) {
            const std::string suffix = NumberText(n);
            made.invItemNum[n] = "InvItemNum" + suffix;
            made.invItemVal[n] = "InvItemVal" + suffix;
            made.invItemDur[n] = "InvItemDur" + suffix;
        }
        for (int n = 1; n <= SpellSlotCount; ++n) {
            made.spell[n] = "Spell" + NumberText(n);
        }
        return made;
    }();
    return keys;
}

// Every key of a character in its file order; the reader and the writer both go through it.
template <typename Record, typename Fields>
void CharacterFields(Record& c, Fields& f) {
    // The type of f decides the direction: a reader fills the record, a writer takes a const
    // record and sets the keys. A key added here is therefore both loaded and saved, and its
    // position here is its position in a fresh file.
    f.Text("Name", c.Name);
    f.Number("Class", c.Class);
    f.Number("Sex", c.Sex);
    f.Number("Sprite", c.Sprite);
    f.Number("Level", c.Level);
    f.Number("Exp", c.Exp);
    f.Number("Access", c.Access);
    f.Number("PK", c.PK);
    f.Number("Guild", c.Guild);
    f.Number("HP", c.HP);
    f.Number("MP", c.MP);
    f.Number("SP", c.SP);
    f.Number("STR", c.STR);
    f.Number("DEF", c.DEF);
    f.Number("SPEED", c.SPEED);
    f.Number("MAGI", c.MAGI);
    f.Number("POINTS", c.POINTS);
    f.Number("ArmorSlot", c.ArmorSlot);
    f.Number("WeaponSlot", c.WeaponSlot);
    f.Number("HelmetSlot", c.HelmetSlot);
    f.Number("ShieldSlot", c.ShieldSlot);
    f.Number("Map", c.Map);
    f.Number("X", c.X);
    f.Number("Y", c.Y);
    f.Number("Dir", c.Dir);
    const NumberedKeys& keys = CharacterNumberedKeys();
    for (int n = 1; n <= InventorySize; ++n) {
        f.Number(keys.invItemNum[n], c.Inv[n].Num);
        f.Number(keys.invItemVal[n], c.Inv[n].Value);
        f.Number(keys.invItemDur[n], c.Inv[n].Dur);
    }
    for (int n = 1; n <= SpellSlotCount; ++n) {
        f.Number(keys.spell[n], c.Spell[n]);
    }
}

// Target is an IniTextBuilder for a fresh file or an IniDocument holding the old one. Both get the
// same keys in the same order, which lets AccountFileText compare the two layouts.
template <typename Target>
void PutAccount(const AccountRecord& account, Target& target) {
    target.Set(GeneralSection, "Login", account.Login.Trimmed());
    target.Set(GeneralSection, "Password", account.Password);
    for (int c = 1; c <= CharsPerAccount; ++c) {
        IniFieldWriter writer(target, CharSection(c), NumberForm::Blanked);
        CharacterFields(account.Chars[c], writer);
    }
}

// Map 0 alone marks a missing place, and X and Y are then replaced too: map 0 at 3, 4 becomes map
// 1 at 8, 6. A character on any other map keeps its position.
void GiveStartPlaceIfNone(CharacterRecord& c) {
    if (c.Map == 0) {
        c.Map = StartMap;
        c.X = StartX;
        c.Y = StartY;
    }
}

// What a file holds, or will hold once the writes queued for it are done; none when missing.
std::optional<std::string> QueuedOrStoredBytes(const std::filesystem::path& path) {
    if (const QueuedFile* queued = QueuedFileState(path)) {
        return queued->removed ? std::nullopt : std::optional<std::string>(*queued->bytes);
    }
    return ReadWholeFile(path);
}

// The queue's answer goes before the disk's: a file whose first write is still waiting is present,
// and one waiting to be removed is absent.
bool AccountFilePresent(const std::filesystem::path& path) {
    if (const QueuedFile* queued = QueuedFileState(path)) {
        return !queued->removed;
    }
    return RegularFileExists(path);
}

QueuedFile FileHolding(std::optional<std::string> bytes) {
    if (!bytes) {
        return {true, nullptr};
    }
    return {false, std::make_shared<const std::string>(std::move(*bytes))};
}

// The slot's account file as it is and as the slot would write it.
struct AccountFileWrite {
    std::filesystem::path path;
    std::string text;
    std::optional<std::string> old;  // none while the file is missing
};

// The path and the new text of the slot's account file, with the slot made ready for the save.
std::optional<AccountFileWrite> AccountFileFor(int slot) {
    AccountRecord& account = Accounts[slot];
    const auto path = AccountFilePath(account.Login.Trimmed());
    if (!path || !PrepareAccountForSave(account)) {
        return std::nullopt;
    }
    auto oldText = QueuedOrStoredBytes(*path);
    if (!oldText && AccountFilePresent(*path)) {
        return std::nullopt;  // present but unreadable: writing over it would lose what it holds
    }
    std::string text = AccountFileText(account, oldText.value_or(std::string()));
    return AccountFileWrite{*path, std::move(text), std::move(oldText)};
}

std::filesystem::path CharListPath() {
    return PathInProgramFolder(CharListFile);
}

// What the name list holds, or will hold once the writes queued for it are done.
std::string CharListText() {
    return QueuedOrStoredBytes(CharListPath()).value_or(std::string());
}

bool ListHolds(std::string_view list, std::string_view name) {
    bool taken = false;
    ForEachTextLine(list, [&](std::string_view line) { taken = taken || SameName(line, name); });
    return taken;
}

// The list with one more line; a last line that lost its line end (a hand edit) gets one first.
std::string WithName(std::string list, std::string_view name) {
    if (!list.empty() && list.back() != '\n') {
        list.append("\r\n");
    }
    list.append(name);
    list.append("\r\n");
    return list;
}

std::string WithoutNames(std::string_view list, const std::vector<std::string>& names) {
    std::string kept;
    kept.reserve(list.size());
    ForEachTextLine(list, [&](std::string_view line) {
        for (const std::string& name : names) {
            if (SameName(line, name)) {
                return;
            }
        }
        kept.append(line);
        kept.append("\r\n");
    });
    return kept;
}

void QueueCharList(std::string text) {
    QueueFileReplace(CharListPath(), std::move(text));
}

// After a stored write that no file holds the names in any more: they leave the list, which the
// writer stores after it (and keeps trying, as a save, while the disk refuses).
void FreeNamesFromList(const std::vector<std::string>& names) {
    if (!names.empty()) {
        QueueCharList(WithoutNames(CharListText(), names));
    }
}

// The names of the characters an account file holds.
std::vector<std::string> CharacterNames(const std::optional<std::string>& text) {
    std::vector<std::string> names;
    if (text) {
        AccountRecord account;
        ReadAccountText(*text, account);
        for (int c = 1; c <= CharsPerAccount; ++c) {
            if (!account.Chars[c].Name.IsBlank()) {
                names.push_back(account.Chars[c].Name.Trimmed());
            }
        }
    }
    return names;
}

FileChange ChangeOf(AccountFileWrite& file) {
    return {file.path, FileHolding(std::move(file.text)), FileHolding(std::move(file.old))};
}

// The completion of a request's set of changes: a refusal is told on the console as what was not
// made (the files read as they did before it) after refused() has run, a stored set runs stored();
// then done learns which it was.
ChangesDone AnswerChanges(std::string notMade, std::function<void()> refused,
                          std::function<void()> stored, WriteDone done) {
    return [notMade = std::move(notMade), refused = std::move(refused), stored = std::move(stored),
            done = std::move(done)](std::error_code why) {
        if (why) {
            if (refused) {
                refused();
            }
            AppendConsoleLine(notMade + ": " + why.message() + ".");
        } else if (stored) {
            stored();
        }
        if (done) {
            done(!why);
        }
    };
}

void ReportUnsaved(const std::string& login) {
    AppendConsoleLine("The account " + login + " could not be saved.");
}

void LogFileStore(const std::filesystem::path& file, std::error_code why) {
    const QueuedFile* state = QueuedFileState(file);
    const bool removal = state != nullptr && state->removed;
    std::string name = "The file " + file.string();
    if (file == CharListPath()) {
        name = "The character-name list";
    } else if (file.parent_path() == PathInProgramFolder("accounts") &&
               file.extension() == ".ini") {
        // The login as the account holds it; a removed one has only its file's name.
        std::string login;
        if (state != nullptr && !removal) {
            login = TrimBlanks(IniDocument::ValueIn(*state->bytes, GeneralSection, "Login"));
        }
        name = "The account " + (login.empty() ? file.stem().string() : login);
    }
    if (why) {
        AppendConsoleLine(name + (removal ? " could not be deleted: " : " could not be saved: ") +
                          why.message() + ". It is kept and tried again at the next save.");
    } else {
        AppendConsoleLine(name + (removal ? " has been deleted." : " has been saved."));
    }
}

}  // namespace

void LogFileStores() {
    SetFileStoreReport(LogFileStore);
}

bool NamesAccountFile(std::string_view login) {
    // Length and characters are judged after trimming: a login of Hero with blanks around it
    // counts 4 characters. Blanks inside the name stay and are allowed.
    const std::string trimmed = TrimBlanks(login);
    if (trimmed.empty() || trimmed.size() > NameLength) {
        return false;
    }
    for (char c : trimmed) {
        if (!IsLoginCharacter(c)) {
            return false;
        }
    }
    return true;
}

std::optional<std::filesystem::path> AccountFilePath(std::string_view login) {
    if (!NamesAccountFile(login)) {
        return std::nullopt;
    }
    // Trimmed again because the check above judged the trimmed login, and the file name must be
    // built from that same form.
    return IndexedAccountFile(TrimBlanks(login));
}

bool AccountFileExists(std::string_view login) {
    const auto path = AccountFilePath(login);
    return path && AccountFilePresent(*path);
}

std::string StoredPassword(std::string_view login) {
    const auto path = AccountFilePath(login);
    const auto text = path ? QueuedOrStoredBytes(*path) : std::nullopt;
    return text ? IniDocument::ValueIn(*text, GeneralSection, "Password") : std::string();
}

bool PasswordMatches(std::string_view login, std::string_view password) {
    const std::string stored = StoredPassword(login);
    // A file without a password opens to nobody.
    return !TrimBlanks(stored).empty() && StoredPasswordMatches(stored, password);
}

bool CreateAccount(int slot, std::string_view login, std::string_view password, WriteDone done) {
    if (!NamesAccountFile(login)) {
        return false;
    }
    auto hash = HashPassword(password);
    return hash && CreateAccountWithHash(slot, login, std::move(*hash), std::move(done));
}

bool CreateAccountWithHash(int slot, std::string_view login, std::string hash, WriteDone done) {
    if (!NamesAccountFile(login) || !IsPasswordHash(hash)) {
        return false;
    }
    AccountRecord& account = Accounts[slot];
    account.Login = TrimBlanks(login);
    account.Password = std::move(hash);
    for (int c = 1; c <= CharsPerAccount; ++c) {
        ResetCharacter(slot, c);
    }
    auto file = AccountFileFor(slot);
    if (!file) {
        return false;
    }
    const std::filesystem::path path = file->path;
    NoteAccountFileMade(path);
    QueueFileChanges({ChangeOf(*file)},
                     AnswerChanges(
                         "The account " + account.Login.Trimmed() + " could not be created",
                         [path] {
                             if (!AccountFilePresent(path)) {
                                 NoteAccountFileRemoved(path);
                             }
                         },
                         {}, std::move(done)));
    return true;
}

void LoadAccountFile(int slot, std::string_view login) {
    ResetSlot(slot);
    const auto path = AccountFilePath(login);
    if (!path) {
        return;
    }
    if (const auto text = QueuedOrStoredBytes(*path)) {
        ReadAccountText(*text, Accounts[slot]);
    }
    // The slot saves to the file its "Login" names, so a file whose key is missing or names
    // another account keeps the login it was loaded under.
    if (!EqualIgnoringCase(Accounts[slot].Login.Trimmed(), TrimBlanks(login))) {
        Accounts[slot].Login = login;
    }
}

bool WriteAccountFile(int slot, WriteDone done) {
    auto file = AccountFileFor(slot);
    if (!file) {
        return false;
    }
    NoteAccountFileMade(file->path);
    QueueFileReplace(file->path, std::move(file->text), std::move(done));
    return true;
}

bool QueueAccountSave(int slot, WriteDone done) {
    const std::string login = Accounts[slot].Login.Trimmed();
    // A failed store is logged once by the writer's report, and the save is tried again.
    if (!WriteAccountFile(slot, std::move(done))) {
        ReportUnsaved(login);
        return false;
    }
    return true;
}

bool SaveOnlineAccounts() {
    std::vector<std::pair<std::filesystem::path, std::string>> files;
    bool allPrepared = true;
    for (int slot = 1; slot <= SlotCount; ++slot) {
        // The flag, not the socket: a player whose connection failed and who was not dropped yet
        // is still in the world, and his progress is saved with everyone's.
        if (!Accounts[slot].InGame) {
            continue;
        }
        if (auto file = AccountFileFor(slot)) {
            NoteAccountFileMade(file->path);
            files.emplace_back(std::move(file->path), std::move(file->text));
        } else {
            ReportUnsaved(Accounts[slot].Login.Trimmed());
            allPrepared = false;
        }
    }
    if (!files.empty()) {
        QueueFileReplaceBatch(std::move(files));
    } else {
        RetryUnstoredFiles();  // an account saved when its player left may still wait for a try
    }
    return allPrepared;
}

bool DeleteAccountFile(std::string_view login, WriteDone done) {
    const auto path = AccountFilePath(login);
    if (!path || !AccountFilePresent(*path)) {
        return false;
    }
    auto text = QueuedOrStoredBytes(*path);
    std::vector<std::string> names = CharacterNames(text);
    NoteAccountFileRemoved(*path);
    QueueFileChanges(
        {{*path, {true, nullptr}, FileHolding(std::move(text))}},
        AnswerChanges(
            "The account " + TrimBlanks(login) + " could not be deleted",
            [path = *path] { NoteAccountFileMade(path); },
            [names = std::move(names)] { FreeNamesFromList(names); }, std::move(done)));
    return true;
}

// The name alone decides: a character with a blank name is free whatever its other fields hold.
bool CharacterSlotUsed(int slot, int charNum) {
    return !Accounts[slot].Chars[charNum].Name.IsBlank();
}

bool CreateCharacter(int slot, std::string_view name, Byte sex, Byte classNum, int charNum,
                     WriteDone done) {
    if (charNum < 1 || charNum > CharsPerAccount || CharacterSlotUsed(slot, charNum) ||
        !Classes.Contains(classNum)) {
        return false;
    }
    AccountRecord& account = Accounts[slot];
    account.CharNum = static_cast<Byte>(charNum);
    CharacterRecord& c = account.Chars[charNum];
    const ClassEntry& entry = Classes[classNum];
    c.Name = name;
    c.Sex = sex;
    c.Class = classNum;
    c.Sprite = entry.Sprite;
    c.STR = entry.STR;
    c.DEF = entry.DEF;
    c.SPEED = entry.SPEED;
    c.MAGI = entry.MAGI;
    c.Level = 1;
    c.Map = StartMap;
    c.X = StartX;
    c.Y = StartY;
    c.HP = CharFullHP(slot);
    c.MP = CharFullMP(slot);
    c.SP = CharFullSP(slot);
    auto file = AccountFileFor(slot);
    if (!file) {
        ResetCharacter(slot, charNum);
        return false;
    }
    // The name is taken from now on, so that nobody takes it meanwhile; the list and the file are
    // stored together, the list first, or neither is.
    const std::string listed = TrimBlanks(name.substr(0, NameLength));
    std::string list = CharListText();
    const bool listedBefore = ListHolds(list, listed);
    std::string listWithName = WithName(list, name.substr(0, NameLength));
    QueueFileChanges(
        {{CharListPath(), FileHolding(std::move(listWithName)), FileHolding(std::move(list))},
         ChangeOf(*file)},
        AnswerChanges(
            "The character " + listed + " could not be added to the account " +
                account.Login.Trimmed(),
            [listed, listedBefore] {
                // A list queued anew since holds the name still: it goes from there too.
                if (!listedBefore && CharacterNameTaken(listed)) {
                    QueueCharList(WithoutNames(CharListText(), {listed}));
                }
            },
            {}, std::move(done)));
    return true;
}

bool DeleteCharacter(int slot, int charNum, WriteDone done) {
    CharacterRecord& character = Accounts[slot].Chars[charNum];
    const CharacterRecord before = character;
    ResetCharacter(slot, charNum);
    auto file = AccountFileFor(slot);
    if (!file) {
        character = before;
        return false;
    }
    // A blank name is in no line worth removing.
    std::vector<std::string> names;
    if (!before.Name.IsBlank()) {
        names.push_back(before.Name.Trimmed());
    }
    const std::string what =
        names.empty() ? "An empty character" : "The character " + names.front();
    QueueFileChanges(
        {ChangeOf(*file)},
        AnswerChanges(
            what + " could not be deleted from the account " + Accounts[slot].Login.Trimmed(), {},
            [names = std::move(names)] { FreeNamesFromList(names); }, std::move(done)));
    return true;
}

bool CharacterNameTaken(std::string_view name) {
    return ListHolds(CharListText(), name);
}

void AddNameToCharList(std::string_view name) {
    QueueCharList(WithName(CharListText(), name));
}

void RemoveNameFromCharList(std::string_view name) {
    QueueCharList(WithoutNames(CharListText(), {std::string(name)}));
}

bool EnsureCharList() {
    const auto path = CharListPath();
    return RegularFileExists(path) || ReplaceFile(path, "");
}

bool PrepareAccountForSave(AccountRecord& account) {
    // A password that is a hash already is left alone; hashing it again at every save would lock
    // the player out.
    if (!IsPasswordHash(account.Password)) {
        auto hash = HashPassword(account.Password);
        // Returning here makes AccountFileFor give up the save, so the plain password does not
        // reach the file.
        if (!hash) {
            return false;
        }
        account.Password = std::move(*hash);
    }
    for (int c = 1; c <= CharsPerAccount; ++c) {
        GiveStartPlaceIfNone(account.Chars[c]);
    }
    return true;
}

std::string AccountFileText(const AccountRecord& account, std::string_view oldText) {
    IniTextBuilder fresh;
    PutAccount(account, fresh);
    // Most saves rewrite a file of exactly this layout: its text is then the fresh one.
    if (oldText.empty() || SameKeyLayout(oldText, fresh.Text())) {
        return fresh.Text();
    }
    // The old file has another layout, such as an extra key or another order. Setting the keys
    // inside the parsed document keeps what the record knows nothing of.
    IniDocument document = IniDocument::Parse(oldText);
    PutAccount(account, document);
    return document.Text();
}

void ReadAccountText(std::string_view text, AccountRecord& account) {
    const IniDocument document = IniDocument::Parse(text);
    account.Login = document.Get(GeneralSection, "Login");
    // Taken over as it stands, hash or plain text; a plain one is hashed by PrepareAccountForSave
    // at the next save.
    account.Password = document.Get(GeneralSection, "Password");
    for (int c = 1; c <= CharsPerAccount; ++c) {
        IniFieldReader reader(document, CharSection(c), NumberReading::Value);
        CharacterFields(account.Chars[c], reader);
        // Done on loading as well as on saving, so a character read with map 0 has its place
        // before it is played.
        GiveStartPlaceIfNone(account.Chars[c]);
    }
}
