// Whether a movement or action key is held down right now, whichever window has the keyboard:
// Ctrl and Shift as the system reports them, the arrows as every key event the program receives
// leaves them (all held keys count as released once the program loses the keyboard).
#pragma once

#include <functional>

enum class PolledKey { Up, Down, Left, Right, Ctrl, Shift };

// Starts watching the program's key events; the first call does it, later ones nothing.
void WatchHeldKeys();
bool KeyHeldNow(PolledKey key);

// Replaces the key state (tests); an empty function restores the real one.
void SetKeyStateSource(std::function<bool(PolledKey)> source);
