// Account files (accounts/<login>.ini, one account with its three characters) and the
// character-name list accounts/charlist.txt.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "common/queued_writes.h"
#include "server/world/world.h"

// Where a character stands when it has no place yet.
inline constexpr Integer StartMap = 1;
inline constexpr Byte StartX = 8;
inline constexpr Byte StartY = 6;

// True for a login that names an account file: 1 to 20 letters, digits, blanks and underscores
// once trimmed. No other login ever names a file, so none reaches outside the accounts folder.
bool NamesAccountFile(std::string_view login);
// accounts/<login>.ini with the login trimmed, in its own case; an existing file whose name differs
// only in case is that login's file, so that Hero, HERO and hero are one account with one file.
// Empty for a login that names no file.
std::optional<std::filesystem::path> AccountFilePath(std::string_view login);

bool AccountFileExists(std::string_view login);
// The stored form of the account's password; empty without an account file.
std::string StoredPassword(std::string_view login);
// False without an account file; otherwise whether the password matches its stored form.
bool PasswordMatches(std::string_view login, std::string_view password);

// The requests' changes below are all or nothing: their files are stored together or not at
// all, and a refusal leaves every reader (loads, password checks, later saves, the name list) with
// what it had before, tells the console why and runs done(false); the answer's drop then empties
// the slot. Saves of a player's progress (WriteAccountFile) are kept and tried again instead.

// Stores the login and the password's hash in the slot, clears characters 1 to 3 and queues the
// new account file. Changes and queues nothing (false) for a login that names no file. done, when
// given, runs on the game thread once the file's write has been tried (true: stored).
bool CreateAccount(int slot, std::string_view login, std::string_view password,
                   WriteDone done = {});
// The same with the password's hash made already.
bool CreateAccountWithHash(int slot, std::string_view login, std::string hash, WriteDone done = {});
// Clears the slot, then reads the account file of the login into it (nothing for a login that
// names no file, or a missing file).
void LoadAccountFile(int slot, std::string_view login);
// Makes the file's bytes of the slot's account now and queues them for the writer thread, after
// every write queued for that file before; a plain password is turned into its hash first, which
// the slot keeps. Readers of the file see the new bytes at once, and keep them when the write
// fails, until a later try stores them. False, and done never runs, when nothing could be made;
// otherwise done runs once the write has been tried.
bool WriteAccountFile(int slot, WriteDone done = {});
// The same for a save of a player's progress; bytes that cannot be made are logged, a failed store
// is logged once by the writer's report (LogFileStores).
bool QueueAccountSave(int slot, WriteDone done = {});
// Queues the account of every slot whose player is in the world, in one write that waits for the
// disk once (and any account whose last save failed, again); false when one of them could not be
// made. FinishBackgroundWork waits for the disk.
bool SaveOnlineAccounts();
// Queues the removal of the login's account file; the names of its characters leave the list
// once it is gone, never before, so that no name is ever held by a file and free. False (done
// never runs) when the login names no file or none exists.
bool DeleteAccountFile(std::string_view login, WriteDone done = {});
// Logs to the console each file the writer could not store, once with its reason until it is
// stored again, and then that it was.
void LogFileStores();

bool CharacterSlotUsed(int slot, int charNum);
// Fills the blank character charNum (1..3) from the class, makes it the slot's current character,
// and queues the name list with its name and the account file with the character, stored
// together; the name is taken from then on. Nothing changes (false, done never runs) when that
// character has a name, the class is not in the table or the file could not be made.
bool CreateCharacter(int slot, std::string_view name, Byte sex, Byte classNum, int charNum,
                     WriteDone done = {});
// Clears the character and queues the account file; its name leaves the list once the file without
// it is stored. Nothing changes (false, done never runs) when the file could not be made.
bool DeleteCharacter(int slot, int charNum, WriteDone done = {});

// The character-name list, as it is or will be once its queued writes are done: names compared
// trimmed and without regard to case. Its changes go to the writer in order with the account
// files, and are kept and tried again, as a save is, while the disk refuses them.
bool CharacterNameTaken(std::string_view name);
void AddNameToCharList(std::string_view name);
// The list without every line equal to the name.
void RemoveNameFromCharList(std::string_view name);
// Creates the list empty when it is missing (at start-up, on the spot).
bool EnsureCharList();

// The same formats on bytes in memory.
// Hashes a plain password and gives a character without a map the start place, as every save
// does first; false when the password could not be hashed.
bool PrepareAccountForSave(AccountRecord& account);
// The file's text for the account: the old text's lines kept, every key set in its order.
std::string AccountFileText(const AccountRecord& account, std::string_view oldText = {});
// Reads Login, Password and characters 1 to 3 from a file's text into a cleared account.
void ReadAccountText(std::string_view text, AccountRecord& account);
