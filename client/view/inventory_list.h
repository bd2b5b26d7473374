// The game window's inventory list, one line per inventory slot of the local player.
#pragma once

#include <string>

// The line of inventory slot invSlot (1 to 50) of the local player.
std::string InventoryLine(int invSlot);
// Refills lstInv with the 50 lines and selects the first.
void FillInventoryList();
