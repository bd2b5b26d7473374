// Tests of a player slot's connection state.
#pragma once

#include <string>
#include <string_view>

bool IsSlotConnected(int slot);
bool IsSlotInGame(int slot);
bool IsSlotLoggedIn(int slot);
// True while a slot holds the login, until the slot has been dropped (and with it its player's
// save handed to the writer), whatever its socket reads.
bool IsAccountOnline(std::string_view login);
std::string SlotRemoteAddress(int slot);
