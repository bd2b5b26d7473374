// Who is behind a character, and who else is in the world.
#pragma once

#include <string_view>

// A request without its name field asks with an empty name, which finds the first player in the
// world.
void HandlePlayerInfoRequest(int slot, std::string_view name);
void HandleWhosOnline(int slot);
