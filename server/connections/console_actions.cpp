// The console's actions; the windows and the headless console line only call these.
#include "server/connections/console_actions.h"

#include <QHostAddress>
#include <QNetworkInterface>

#include "common/fixed_text.h"
#include "common/game_constants.h"
#include "server/connections/console_log.h"
#include "server/connections/player_connections.h"
#include "server/connections/send_primitives.h"
#include "server/connections/slot_tests.h"
#include "server/world/ban_list.h"
#include "server/world/catalogue_files.h"
#include "server/world/world.h"

// The result tells the caller whether the typed text was used: the window empties its chat box
// only on true, while the terminal line ignores it.
bool SendConsoleChat(std::string_view text) {
    if (TrimBlanks(text).empty()) {
        return false;
    }
    BroadcastText(text, ColorBrightWhite);
    AppendConsoleLine("Server: " + std::string(text));
    return true;
}

// The slot is tested when the action runs, not when the row was chosen, since the player may have
// left in between.
void KickPlayerInSlot(int slot) {
    if (IsSlotInGame(slot)) {
        SendAlertAndDrop(slot, KickAlertText);
    }
}

void DisconnectPlayerInSlot(int slot) {
    if (IsSlotInGame(slot)) {
        DropSlot(slot);
    }
}

void BanPlayerInSlot(int slot) {
    if (IsSlotInGame(slot)) {
        BanPlayerFromConsole(slot);
    }
}

// The progress callback goes straight to the loader, and the log line follows only once the load
// has returned.
void ReloadClassesFromConsole(const LoadProgress& progress) {
    LoadClassTable(progress);
    AppendConsoleLine("All classes reloaded.");
}

void SetServerLogOn(bool on) {
    FileLoggingOn = on;
}

std::string ServerCaption(std::string_view address, int port, int playersInWorld) {
    return "Velmar Server <IP " + std::string(address) + " Port  " + std::to_string(port) + "> (" +
           std::to_string(playersInWorld) + ")";
}

// The first IPv4 address found ends the search. Until then the first address of another kind is
// kept in reserve: a list of loopback, IPv6, IPv4 gives the IPv4 one, and without that last entry
// the IPv6 one.
std::string ConsoleLocalAddress() {
    QString other;
    for (const QHostAddress& address : QNetworkInterface::allAddresses()) {
        if (address.isLoopback() || address.isLinkLocal()) {
            continue;
        }
        if (address.protocol() == QAbstractSocket::IPv4Protocol) {
            return address.toString().toStdString();
        }
        if (other.isEmpty()) {
            other = address.toString();
        }
    }
    return other.isEmpty() ? std::string("127.0.0.1") : other.toStdString();
}
