// Administrators' commands: warps, their own sprite, the free-map report, kicks, the ban list,
// access levels, the message of the day and their own position.
#include "server/logic/admin_commands.h"

#include <string>

#include "server/connections/player_connections.h"
#include "server/connections/send_primitives.h"
#include "server/connections/server_messages.h"
#include "server/logic/map_transfer.h"
#include "server/world/ban_list.h"
#include "server/world/catalogue_files.h"
#include "server/world/server_logs.h"
#include "server/world/slot_accessors.h"
#include "server/world/world.h"

namespace {

constexpr char NotOnline[] = "Player is not online.";
constexpr char HigherAccess[] = "That is a higher access admin then you!";
constexpr char InvalidAccessLevel[] = "Invalid access level.";
constexpr char InvalidMap[] = "Invalid map";
// The highest level that "SETACCESS" hands out; head administrators are made in the account file.
constexpr Long HighestGrantedAccess = AccessContentEditor;

// The in-world character whose name begins with the field, or 0 when the field is missing or no
// name matches.
int FindTarget(NameField name) {
    return name ? FindPlayerByNamePrefix(*name) : 0;
}

// The target of a command that cannot name its sender, or 0 after the refusal has been sent.
int OtherTarget(int slot, NameField name, std::string_view selfRefusal) {
    // Both refusals end in 0, so a caller tests for 0 alone and adds no text of its own. The self
    // test comes first and returns, so a sender who names itself gets that one answer.
    const int target = FindTarget(name);
    if (target == slot) {
        SendSlotText(slot, selfRefusal, ColorBrightWhite);
        return 0;
    }
    if (target == 0) {
        SendSlotText(slot, NotOnline, ColorBrightWhite);
    }
    return target;
}

// Kicks and bans reach equal and lower levels only.
bool OutranksSender(int slot, int target) {
    // True means refused and already answered, so the caller just returns. A sender of level 2 may
    // act on a target of level 2 but not on one of level 3.
    if (GetCharAccess(target) > GetCharAccess(slot)) {
        SendSlotText(slot, HigherAccess, ColorBrightWhite);
        return true;
    }
    return false;
}

// A log line stays one line, whatever the typed text holds.
std::string OneLine(std::string_view text) {
    std::string line(text);
    // The length stays the same, because a line break of two characters becomes two blanks:
    // "a\r\nb" turns into "a", two blanks and "b".
    for (char& c : line) {
        if (c == '\r' || c == '\n') {
            c = ' ';
        }
    }
    return line;
}

}  // namespace

void HandleWarpMeTo(int slot, NameField name) {
    const int target = OtherTarget(slot, name, "You cannot warp to yourself!");
    if (target == 0) {
        return;
    }
    // The number is kept for the log line, which is written after the move.
    const int map = GetCharMap(target);
    MovePlayerToMap(slot, map, GetCharX(target), GetCharY(target));
    const std::string sender = GetCharName(slot);
    const std::string targetName = GetCharName(target);
    SendSlotText(target, sender + " has warped to you.", ColorLightBlue);
    SendSlotText(slot, "You have been warped to " + targetName + ".", ColorLightBlue);
    AppendLogLine(sender + " has warped to " + targetName + ", map #" + std::to_string(map) + ".",
                  AdminLog);
}

void HandleWarpToMe(int slot, NameField name) {
    const int target = OtherTarget(slot, name, "You cannot warp yourself to yourself!");
    if (target == 0) {
        return;
    }
    // Here the sender's place is the destination and the target is the one that moves, the reverse
    // of HandleWarpMeTo.
    const int map = GetCharMap(slot);
    MovePlayerToMap(target, map, GetCharX(slot), GetCharY(slot));
    const std::string sender = GetCharName(slot);
    const std::string targetName = GetCharName(target);
    SendSlotText(target, "You have been summoned by " + sender + ".", ColorLightBlue);
    SendSlotText(slot, targetName + " has been summoned.", ColorLightBlue);
    AppendLogLine(
        sender + " has warped " + targetName + " to self, map #" + std::to_string(map) + ".",
        AdminLog);
}

void HandleWarpTo(int slot, Long map) {
    // Maps count from 1, so 0 and MapCount + 1 are both refused. The refusal boots the sender,
    // unlike the name commands, which answer with a line of text.
    if (map < 1 || map > MapCount) {
        BootWithReason(slot, InvalidMap);
        return;
    }
    // The character keeps its X and Y; the map number alone changes.
    MovePlayerToMap(slot, map, GetCharX(slot), GetCharY(slot));
    SendSlotText(slot, "You have been warped to map #" + std::to_string(map), ColorLightBlue);
    AppendLogLine(GetCharName(slot) + " warped to map #" + std::to_string(map) + ".", AdminLog);
}

void HandleSetSprite(int slot, Long sprite) {
    SetCharSprite(slot, sprite);
    // The new sprite is stored first, so the state that goes out to the map already holds it.
    SendOwnStateToMap(slot);
}

// Walks the maps once and gathers runs of neighbours whose trimmed name is empty. runStart holds
// the first map of the open run, or 0 while none is open. With maps 3, 4, 5 and 9 free the answer
// is "Free Maps: 3-5, 9-9."
void HandleMapReport(int slot) {
    std::string ranges;
    int runStart = 0;
    // The loop takes one step past the last map. That step counts as not free, so a run that
    // reaches MapCount is closed and reported too.
    for (int map = 1; map <= MapCount + 1; ++map) {
        // The range test must stay on the left: it keeps Maps from being read at MapCount + 1.
        const bool free = map <= MapCount && Maps[map].Name.Trimmed().empty();
        if (free && runStart == 0) {
            runStart = map;
        } else if (!free && runStart != 0) {
            // The run ended on the map before this one, hence map - 1. A single free map is
            // written as a range with equal ends.
            ranges += (ranges.empty() ? "" : ", ") + std::to_string(runStart) + "-" +
                      std::to_string(map - 1);
            runStart = 0;
        }
    }
    SendSlotText(slot, "Free Maps: " + ranges + ".", ColorYellow);
}

void HandleKickPlayer(int slot, NameField name) {
    const int target = OtherTarget(slot, name, "You cannot kick yourself!");
    // The test for 0 comes first, so the levels are compared for a real slot only.
    if (target == 0 || OutranksSender(slot, target)) {
        return;
    }
    const std::string sender = GetCharName(slot);
    const std::string targetName = GetCharName(target);
    BroadcastText(targetName + " has been kicked from " + ProductName + " by " + sender + "!",
                  ColorBrightWhite);
    AppendLogLine(sender + " has kicked " + targetName + ".", AdminLog);
    // The drop comes last: the names are copied and the broadcast and the log line are out before
    // the target loses its connection.
    SendAlertAndDrop(target, "You have been kicked by " + sender + "!");
}

void HandleBanList(int slot) {
    int line = 0;
    // The lines are numbered from 1 in list order. An empty list sends nothing.
    for (const BanEntry& ban : ReadBanList()) {
        SendSlotText(slot,
                     std::to_string(++line) + ": Banned IP " + ban.address + " by " + ban.bannedBy,
                     ColorBrightWhite);
    }
}

void HandleBanDestroy(int slot) {
    DestroyBanList();
    SendSlotText(slot, "Ban list destroyed.", ColorBrightWhite);
}

void HandleBanPlayer(int slot, NameField name) {
    const int target = OtherTarget(slot, name, "You cannot ban yourself!");
    if (target == 0 || OutranksSender(slot, target)) {
        return;
    }
    // The arguments run the other way round from the other calls here: first the banned player,
    // then the administrator.
    BanPlayerByAdmin(target, slot);
}

void HandleSetAccess(int slot, NameField name, Long access) {
    // Nobody hands out a level above their own, whoever reaches this handler.
    if (access < AccessPlayer || access > HighestGrantedAccess || access > GetCharAccess(slot)) {
        SendSlotText(slot, InvalidAccessLevel, ColorRed);
        return;
    }
    // FindTarget is used in place of OtherTarget, so senders may name themselves, for example to
    // lower their own level.
    const int target = FindTarget(name);
    if (target == 0) {
        SendSlotText(slot, NotOnline, ColorBrightWhite);
        return;
    }
    const std::string targetName = GetCharName(target);
    // This looks at the level the target had so far, so it must run before SetCharAccess. A target
    // who already had a higher level is changed without a broadcast.
    if (GetCharAccess(target) == AccessPlayer) {
        BroadcastText(targetName + " has been blessed with administrative access.", ColorLightBlue);
    }
    SetCharAccess(target, access);
    SendOwnStateToMap(target);
    AppendLogLine(GetCharName(slot) + " has modified " + targetName + "'s access.", AdminLog);
}

void HandleSetMotd(int slot, std::string_view motd) {
    WriteMotd(motd);
    BroadcastText("MOTD changed to: " + std::string(motd), ColorLightCyan);
    // The log alone gets the text with its line breaks replaced; the file and the broadcast get it
    // as it was typed.
    AppendLogLine(GetCharName(slot) + " changed MOTD to: " + OneLine(motd), AdminLog);
}

void HandleRequestLocation(int slot) {
    SendSlotText(slot,
                 "Map: " + std::to_string(GetCharMap(slot)) + ", X: " +
                     std::to_string(GetCharX(slot)) + ", Y: " + std::to_string(GetCharY(slot)),
                 ColorLightMagenta);
}
