// Steps, attacks and sliding: still to be written; the frame loop already calls them.
#include "client/game/movement_input.h"

void TryStepLocalPlayer() {}  // will test the way and send "playermove", then move at once

void TryMeleeAttack() {}  // will send "attack" while Ctrl is held and the last strike is over

void StepPlayerOffset(int) {}  // will slide the player's offset 4 (walk) or 8 (run) pixels

void StepMapNpcOffset(int) {}  // will slide the NPC's offset 4 pixels
