// Handling of one message from the server.
#pragma once

#include <string>

// Takes one complete message from the server, without its end character, and runs its handler.
// Messages whose name no handler knows are ignored.
void DispatchServerMessage(const std::string& message);
