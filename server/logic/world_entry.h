// Entering and leaving the world.
#pragma once

// Takes the slot's character out of the world when it is in it (saved, announced) and empties the
// slot in every case.
void ExitWorld(int slot);
