// What the console's controls do, with or without windows: the chat line, the player list's
// kick, disconnect and ban, the class reload, the server log switch and the caption's text.
#pragma once

#include <string>
#include <string_view>

#include "server/world/load_progress.h"

inline constexpr char KickAlertText[] = "You have been kicked by the server owner!";

// The chat line: a text that is not blank goes, as typed, to every player in the world in bright
// white and into the log after "Server: ". A blank text sends nothing (false).
bool SendConsoleChat(std::string_view text);

// The player list's pop-up menu, for the slot of the chosen row. Each does nothing unless a
// character plays in that slot.
// Kick: the player reads the alert, then the connection closes.
void KickPlayerInSlot(int slot);
// Disconnect: the connection closes without a word.
void DisconnectPlayerInSlot(int slot);
// Ban: the slot's address range goes on the ban list with the server as the one who banned.
void BanPlayerInSlot(int slot);

// "Reload Classes": the class table is read anew from its file; nothing is sent to the players.
void ReloadClassesFromConsole(const LoadProgress& progress = {});
// "Server Log": the log files are written while this is on.
void SetServerLogOn(bool on);

// "Velmar Server <IP a.b.c.d Port  7000> (n)": the port with a leading blank, the count without.
std::string ServerCaption(std::string_view address, int port, int playersInWorld);
// The machine's address as the caption names it: its first address that is not a loopback one,
// IPv4 preferred; 127.0.0.1 on a machine with no other.
std::string ConsoleLocalAddress();
