// Slot state tests over the installed transport.
#include "server/connections/slot_tests.h"

#include <algorithm>
#include <cctype>

#include "server/connections/slot_transport.h"
#include "server/world/world.h"

namespace {
// Returns a reference so that InstallSlotTransport can assign through it. The local static is set
// up on first use, whatever the order in which other globals are initialised.
SlotTransport*& Transport() {
    static SlotTransport* transport = nullptr;
    return transport;
}

bool SameLogin(std::string_view a, std::string_view b) {
    // With both ends given, texts of different length compare as unequal. The unsigned parameters
    // matter because tolower is undefined for negative char values.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](unsigned char x, unsigned char y) {
        return std::tolower(x) == std::tolower(y);
    });
}
}  // namespace

void InstallSlotTransport(SlotTransport* transport) {
    Transport() = transport;
}
SlotTransport* InstalledSlotTransport() {
    return Transport();
}

bool IsSlotConnected(int slot) {
    // The tests run from left to right, so the transport is never asked about a slot that Accounts
    // does not contain. IsSlotInGame and IsSlotLoggedIn rely on this before they index Accounts.
    return Accounts.Contains(slot) && Transport() != nullptr && Transport()->IsConnected(slot);
}

bool IsSlotInGame(int slot) {
    return IsSlotConnected(slot) && Accounts[slot].InGame;
}

bool IsSlotLoggedIn(int slot) {
    return IsSlotConnected(slot) && !Accounts[slot].Login.IsBlank();
}

bool IsAccountOnline(std::string_view login) {
    const std::string wanted = TrimBlanks(login);
    for (int slot = 1; slot <= SlotCount; ++slot) {
        // Not the socket: a slot whose connection failed holds the account until it is dropped
        // and its save has gone to the writer, which the drop does.
        if (SameLogin(Accounts[slot].Login.Trimmed(), wanted)) {
            return true;
        }
    }
    return false;
}

std::string SlotRemoteAddress(int slot) {
    if (!Accounts.Contains(slot) || Transport() == nullptr) {
        return {};
    }
    return Transport()->RemoteAddress(slot);
}
