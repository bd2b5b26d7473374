// How holdmar runs: the command line, and the server without windows from start to end.
#pragma once

#include <string>
#include <vector>

enum class RunMode { Help, Headless, Windowed };

// The mode the arguments (without the program name) ask for; an argument it does not know gives
// an error text and the help.
RunMode ParseRunMode(const std::vector<std::string>& arguments, std::string& error);

// The ways of running, one line each.
std::string UsageText();

// The whole program: its exit code.
int RunHoldmar(int argc, char** argv);
