// The ban list data/banlist.txt: one line per ban, an address prefix and who banned, by a comma.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// True when an entry of the ban list is a prefix of the address (both lower-cased and trimmed).
// Creates the file empty when it is missing.
bool IsAddressBanned(std::string_view address);

struct BanEntry {
    std::string address;  // the banned prefix
    std::string bannedBy;
};

// The dotted address up to and including its last dot (10.0.0. for 10.0.0.7), so that a ban
// covers the whole range of the last number; empty for an address without a dot.
std::string BanPrefixOf(std::string_view address);
// Appends the address's prefix and who banned it, creating the list when it is missing. An
// address without a dot would ban everyone and is not added (false).
bool AddBan(std::string_view address, std::string_view bannedBy);
// The bans in their order; none when the list is missing.
std::vector<BanEntry> ReadBanList();
// Deletes the list; a list that is already missing is no failure.
bool DestroyBanList();

// An administrator's ban of the player in the banned slot: the ban line, the announcement to
// everyone in the world, the admin log line, then the alert that ends the banned connection.
void BanPlayerByAdmin(int bannedSlot, int adminSlot);
// The same ban with the server itself as the banner.
void BanPlayerFromConsole(int bannedSlot);
