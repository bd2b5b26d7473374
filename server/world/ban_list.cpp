// Reading and changing the ban list, and the two bans.
#include "server/world/ban_list.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "common/atomic_file.h"
#include "common/fixed_text.h"
#include "common/game_constants.h"
#include "common/program_folder.h"
#include "server/connections/send_primitives.h"
#include "server/world/server_logs.h"
#include "server/world/slot_accessors.h"

namespace {
// Relative to the program folder; every function here resolves it through PathInProgramFolder.
constexpr char BanListFile[] = "data/banlist.txt";

std::string Lower(std::string text) {
    // The lambda takes an unsigned char because std::tolower is undefined for negative values,
    // which a plain char above 127 can be.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// The banner as each of the ban's texts names it.
struct Banner {
    std::string inList;
    std::string inBroadcast;
    std::string inLogAndAlert;
};

void Ban(int bannedSlot, const Banner& banner) {
    // A copy of the name, taken while the slot still holds the player, serves both the broadcast
    // and the log line.
    const std::string bannedName = GetCharName(bannedSlot);
    AddBan(GetSlotIP(bannedSlot), banner.inList);
    BroadcastText(
        bannedName + " has been banned from " + ProductName + " by " + banner.inBroadcast + "!",
        ColorBrightWhite);
    AppendLogLine(banner.inLogAndAlert + " has banned " + bannedName + ".", AdminLog);
    // Comes last because it ends the connection of the slot whose address and name the steps above
    // use.
    SendAlertAndDrop(bannedSlot, "You have been banned by " + banner.inLogAndAlert + "!");
}
}  // namespace

bool IsAddressBanned(std::string_view address) {
    const auto path = PathInProgramFolder(BanListFile);
    const auto list = ReadWholeFile(path);
    if (!list) {
        // Append mode creates a missing file but never truncates one that exists.
        std::ofstream create(path, std::ios::app);
        return false;
    }
    const std::string wanted = Lower(TrimBlanks(address));
    for (std::string_view line : TextLines(*list)) {
        // Without a comma, find gives npos and the whole line counts as the address.
        const std::string entry = Lower(TrimBlanks(line.substr(0, line.find(','))));
        // A blank line names no address; as a prefix it would ban everyone.
        if (!entry.empty() && wanted.substr(0, entry.size()) == entry) {
            return true;
        }
    }
    return false;
}

std::string BanPrefixOf(std::string_view address) {
    const std::size_t lastDot = address.rfind('.');
    return lastDot == std::string_view::npos ? std::string()
                                             : std::string(address.substr(0, lastDot + 1));
}

bool AddBan(std::string_view address, std::string_view bannedBy) {
    const std::string prefix = BanPrefixOf(address);
    if (prefix.empty()) {
        return false;
    }
    return AppendLine(PathInProgramFolder(BanListFile), prefix + "," + std::string(bannedBy));
}

std::vector<BanEntry> ReadBanList() {
    std::vector<BanEntry> bans;
    const std::string list = ReadWholeFile(PathInProgramFolder(BanListFile)).value_or("");
    for (std::string_view line : TextLines(list)) {
        if (TrimBlanks(line).empty()) {
            continue;
        }
        const std::size_t comma = line.find(',');
        // Only the first comma splits, so "10.0.0.,A,B" gives "10.0.0." and "A,B". Blanks around
        // either part are kept, unlike in IsAddressBanned.
        bans.push_back({std::string(line.substr(0, comma)),
                        comma == std::string_view::npos ? std::string()
                                                        : std::string(line.substr(comma + 1))});
    }
    return bans;
}

bool DestroyBanList() {
    return RemoveFile(PathInProgramFolder(BanListFile));
}

void BanPlayerByAdmin(int bannedSlot, int adminSlot) {
    const std::string admin = GetCharName(adminSlot);
    Ban(bannedSlot, {admin, admin, admin});
}

void BanPlayerFromConsole(int bannedSlot) {
    // The log line opens with the third form, hence its capital; the broadcast uses the second in
    // mid-sentence.
    Ban(bannedSlot, {"Server", "the Server", "The Server"});
}
