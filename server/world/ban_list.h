// The ban list data/banlist.txt: one line per ban, an address prefix and who banned, by a comma.
#pragma once

#include <string_view>

// True when an entry of the ban list is a prefix of the address (both lower-cased and trimmed).
// Creates the file empty when it is missing.
bool IsAddressBanned(std::string_view address);
