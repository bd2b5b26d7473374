// Handling of one message from the server.
#pragma once

#include <string>

// Takes one complete message from the server, without its end character, and runs the handler
// its name (in any case) selects. A name no handler knows, and a message whose fields its handler
// cannot use, are ignored. With the debug switch on, every message's name is first listed in the
// debug window.
void DispatchServerMessage(const std::string& message);

// The program's arguments as one text, joined by blanks (set at start).
extern std::string CommandLineText;
// On when the arguments, blanks around them removed, are exactly "-debug".
bool DebugSwitchOn();
