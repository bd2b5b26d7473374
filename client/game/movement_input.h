// The local player's steps and attacks, and the sliding of every moving sprite, once per frame.
#pragma once

// Takes a step when an arrow is held and the way is free.
void TryStepLocalPlayer();
// Attacks while Ctrl is held, once a second.
void TryMeleeAttack();
// Slides player 1..70 a walk's or a run's pixels toward its cell.
void StepPlayerOffset(int index);
// Slides NPC slot 1..5 toward its cell.
void StepMapNpcOffset(int slot);
