// Tests of a player slot's connection state.
#pragma once

#include <string>
#include <string_view>

bool IsSlotConnected(int slot);
bool IsSlotInGame(int slot);
bool IsSlotLoggedIn(int slot);
bool IsAccountOnline(std::string_view login);
std::string SlotRemoteAddress(int slot);
