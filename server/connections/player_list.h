// The console's list of the 70 slots as the rest of the server reaches it: a player entering the
// world fills the slot's row (a slot reset empties it through the world's own hook).
#pragma once

#include <functional>
#include <string>

struct PlayerRow {
    std::string address;
    std::string account;
    std::string character;
};

// Fills the slot's row with its remote address, account login and character name.
void ShowPlayerInList(int slot);

// The console window installs this when it exists; without it the list is nowhere to be shown.
void SetPlayerRowWriter(std::function<void(int slot, const PlayerRow& row)> writer);
