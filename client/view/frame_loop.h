// The game's frame loop: from "ingame" until the game ends, a frame every 50 ms at most puts the
// whole view together on the back buffer, shows it in picScreen, then moves the local player and
// slides the moving sprites. A timer runs the frames, so every key, mouse, socket and timer event
// is handled between them; while a modal window is open the loop stands still.
#pragma once

inline constexpr int FramePeriodMs = 50;
inline constexpr int AnimPeriodMs = 250;
inline constexpr int FrameCountPeriodMs = 1000;

// Makes the game font, starts the frame count and the timer, which runs the first frame at once.
// Nothing happens when the drawing surfaces could not be made (the program is ending).
void RunFrameLoop();
// What the frame timer runs: once the last frame has lasted its 50 ms it is counted, then the
// next frame runs, or, once the game has stopped running, the game ends and so does the program.
void FrameLoopTick();
// One frame: the key poll, the link test, the drawing and showing of the view, the moves and
// slides, and the animation phase.
void RunFrame();
// Stops the timer; nothing further is drawn.
void StopFrameLoop();
bool FrameLoopRunning();
// Milliseconds until the timer runs the loop again; -1 when it is not waiting.
int FrameLoopWaitMs();
