// The held accounts and the slots whose request waits for one.
#include "server/logic/account_holds.h"

#include <array>
#include <map>
#include <string>

#include "common/ascii_case.h"
#include "common/fixed_text.h"
#include "common/game_constants.h"
#include "server/logic/dispatcher.h"

namespace {

// By the login trimmed and in small letters, as account files are found.
std::map<std::string, int>& Holds() {
    static std::map<std::string, int> holds;
    return holds;
}

// Per slot, the account its request waits for; empty when none.
std::array<std::string, SlotCount + 1> waits;

std::string Key(std::string_view login) {
    std::string key = TrimBlanks(login);
    for (char& c : key) {
        c = LowerAscii(c);
    }
    return key;
}

bool ValidSlot(int slot) {
    return slot >= 1 && slot <= SlotCount;
}

}  // namespace

void HoldAccount(std::string_view login) {
    ++Holds()[Key(login)];
}

void ReleaseAccount(std::string_view login) {
    const std::string key = Key(login);
    const auto found = Holds().find(key);
    if (found == Holds().end() || --found->second > 0) {
        return;
    }
    Holds().erase(found);
    for (int slot = 1; slot <= SlotCount; ++slot) {
        std::string& wait = waits[static_cast<std::size_t>(slot)];
        if (!wait.empty() && wait == key) {
            wait.clear();
            ResumeHeldRequests(slot);
        }
    }
}

bool AccountHeld(std::string_view login) {
    return Holds().contains(Key(login));
}

bool WaitForAccount(int slot, std::string_view login) {
    if (!ValidSlot(slot) || !AccountHeld(login)) {
        return false;
    }
    waits[static_cast<std::size_t>(slot)] = Key(login);
    return true;
}

bool SlotAwaitsAccount(int slot) {
    return ValidSlot(slot) && !waits[static_cast<std::size_t>(slot)].empty();
}

void ForgetAccountWait(int slot) {
    if (ValidSlot(slot)) {
        waits[static_cast<std::size_t>(slot)].clear();
    }
}
