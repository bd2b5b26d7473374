// The game window's side-bar buttons and the actions of its inventory and spell panels.
#pragma once

#include "common/game_constants.h"

class GameWindow;

// A cast within this many milliseconds of the last attack or cast is ignored.
inline constexpr int CastRecoveryMs = 1000;

// Adds the six picture buttons to the side bar and the buttons of the inventory and spell
// panels, wires every click, and hands the focus from the chat log and the lists to the view.
void AddGamePanels(GameWindow& window);

// The item number in the local player's inventory slot (1 to 50); 0 when it is empty, the slot
// lies outside the inventory or no local player is known yet.
Byte LocalInventoryItem(int invSlot);

// Inventory: refill the list and show the panel.
void ShowInventoryPanel();
// The chosen inventory line's item: used, or dropped (a currency asks the amount first).
void UseChosenItem();
void DropChosenItem();
// Casts the chosen spell slot's spell, unless it is empty, too soon after the last strike, or
// the player is still walking.
void CastChosenSpell();
