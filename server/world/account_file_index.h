// Which file of the accounts folder holds an account: the folder's file names compared without
// regard to case, kept in memory, told of the server's own changes and read again when the folder
// has changed otherwise.
#pragma once

#include <filesystem>
#include <string_view>

// The file of a login (trimmed, one that names an account file): the file whose name equals the
// login and ".ini" without regard to case (of two such, the one first in byte order, capitals
// before small letters), else accounts/<login>.ini in the login's own case.
std::filesystem::path IndexedAccountFile(std::string_view login);

// The server made or removed the file; the index knows before the folder is read again.
void NoteAccountFileMade(const std::filesystem::path& file);
void NoteAccountFileRemoved(const std::filesystem::path& file);
