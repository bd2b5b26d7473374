// The single entry point of client requests.
#pragma once

#include <string_view>

// Recognises one request of a connected slot by its name, applies the stage and access gates and
// runs its handler.
void DispatchRequest(int slot, std::string_view message);
