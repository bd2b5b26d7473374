// The client's life outside the game world: start, entering the game window and the end of the
// program.
#pragma once

#include <functional>

// The program's entry: clears the tables, prepares the link and shows the main menu. Needs the
// application object and the settings read.
void StartClient();
// Shows the game window in place of the status window and makes the drawing surfaces.
void EnterGameScreen();
// Stops the frame loop, releases the drawing surfaces and ends the program at once: no further
// handler runs and every window goes with the process.
void ShutdownClient();

// What ShutdownClient does last; by default it ends the process. Tests record the call instead.
void SetProgramEnd(std::function<void()> end);
