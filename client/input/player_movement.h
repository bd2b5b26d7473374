// The local player's steps: the test of the way, the step told to the server and taken at once,
// and the sliding of every moving sprite from the cell it left to the cell it stands on.
#pragma once

#include "common/game_constants.h"

inline constexpr int WalkStepPixels = 4;
inline constexpr int RunStepPixels = 8;
// A player who has just cast stands still this long after the cast.
inline constexpr int CastPauseMs = 1000;

// Whether the held arrow may take the local player a cell further. Turns the player toward the
// arrow; at a map edge with a neighbour asks for that map ("requestnewmap") and waits for it; a
// refused step that turned the player tells the server the new facing ("playerdir"). False while
// the player still slides or within the pause after a cast (which ends here once it is over).
bool MoveTargetFree();
// Once per frame: with an arrow held and the way free, sends "playermove" (running with Shift
// held), moves the local player to the next cell at once and starts its slide there. A step onto
// a warp cell waits for the map the server moves the player to.
void TryStepLocalPlayer();
// Once per frame for each player 1..70 in use: 4 pixels of a walk's slide, 8 of a run's; the
// player stands once both offsets are back to 0.
void StepPlayerOffset(int index);
// Once per frame for each NPC slot 1..5 of the map: NPCs only walk, 4 pixels a frame.
void StepMapNpcOffset(int slot);
