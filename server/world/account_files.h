// Account files (accounts/<login>.ini, one account with its three characters) and the
// character-name list accounts/charlist.txt.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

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

// Stores the login and the password's hash in the slot, clears characters 1 to 3 and writes the
// account file. Changes and writes nothing (false) for a login that names no file.
bool CreateAccount(int slot, std::string_view login, std::string_view password);
// The same with the password's hash made already.
bool CreateAccountWithHash(int slot, std::string_view login, std::string hash);
// Clears the slot, then reads the account file of the login into it (nothing for a login that
// names no file, or a missing file).
void LoadAccountFile(int slot, std::string_view login);
// Writes the slot's account into the file its Login names, and waits for it; a plain password is
// turned into its hash first, which the slot keeps. False when nothing could be stored.
bool WriteAccountFile(int slot);
// The same without waiting: the file's bytes are made now, the writer thread stores them after
// every write queued before. A failure is logged (once the writer's failures are, see
// LogFileStores) and the bytes stay the account's until a later try stores them. False when there
// was nothing to store.
bool QueueAccountSave(int slot);
// Queues the account of every slot in the world, in one write that waits for the disk once (and
// any account whose last save failed again); false when one of them could not be made.
// FinishBackgroundWork waits for the disk.
bool SaveOnlineAccounts();
// Deletes the account file of the login, after the writes queued for it, and waits; false when
// it names no file or none was deleted.
bool DeleteAccountFile(std::string_view login);
// Logs to the console each file the writer could not store, once with its reason until it is
// stored again, and then that it was.
void LogFileStores();

bool CharacterSlotUsed(int slot, int charNum);
// Fills the blank character charNum (1..3) from the class, makes it the slot's current character,
// adds its name to the list and writes the account file. Nothing changes (false) when that
// character has a name or the class is not in the table.
bool CreateCharacter(int slot, std::string_view name, Byte sex, Byte classNum, int charNum);
// Removes the character's name from the list, clears the character and writes the account file.
void DeleteCharacter(int slot, int charNum);

// The character-name list: names compared trimmed and without regard to case.
bool CharacterNameTaken(std::string_view name);
bool AddNameToCharList(std::string_view name);
// Writes the list anew without every line equal to the name, through accounts/chartemp.txt,
// which is renamed over the list.
bool RemoveNameFromCharList(std::string_view name);
// Creates the list empty when it is missing.
bool EnsureCharList();

// The same formats on bytes in memory.
// Hashes a plain password and gives a character without a map the start place, as every save
// does first; false when the password could not be hashed.
bool PrepareAccountForSave(AccountRecord& account);
// The file's text for the account: the old text's lines kept, every key set in its order.
std::string AccountFileText(const AccountRecord& account, std::string_view oldText = {});
// Reads Login, Password and characters 1 to 3 from a file's text into a cleared account.
void ReadAccountText(std::string_view text, AccountRecord& account);
