// Entering the world after the choice of a character, and leaving it when the connection ends.
#include "server/logic/world_entry.h"

#include <string>

#include "server/connections/console_log.h"
#include "server/connections/player_list.h"
#include "server/connections/send_primitives.h"
#include "server/connections/server_messages.h"
#include "server/connections/slot_tests.h"
#include "server/logic/account_holds.h"
#include "server/logic/items.h"
#include "server/logic/map_transfer.h"
#include "server/logic/parties.h"
#include "server/world/account_files.h"
#include "server/world/catalogue_files.h"
#include "server/world/server_logs.h"
#include "server/world/slot_accessors.h"
#include "server/world/table_resets.h"
#include "server/world/world.h"

namespace {

// Administrators above the moderators come and go in bright white, everyone else in gray.
int ArrivalColor(int slot) {
    return GetCharAccess(slot) > AccessModerator ? ColorBrightWhite : ColorGray;
}

// A boot place off the grid is not taken, so that no character is ever saved outside the map.
void MoveToBootPlace(int slot) {
    const MapRecord& map = Maps[GetCharMap(slot)];
    if (map.BootMap <= 0 || map.BootX >= MapWidth || map.BootY >= MapHeight) {
        return;
    }
    SetCharX(slot, map.BootX);
    SetCharY(slot, map.BootY);
    SetCharMap(slot, map.BootMap);
}

// What a departure says once its leave save is back, by value: the slot has been emptied by then
// and may hold a new connection.
struct Departure {
    int slot = 0;
    std::string name;
    int color = ColorGray;
};

void AnnounceDeparture(const Departure& departure) {
    BroadcastText(departure.name + " has left " + ProductName + "!", departure.color);
    AppendConsoleLine(departure.name + " has disconnected from " + ProductName + ".");
    // The slot's blank player data, but never over a new occupant in the world: the players on
    // his map hold his data for the slot already, or get it with his arrival.
    const int slot = departure.slot;
    const bool occupied = Accounts[slot].InGame;
    const int occupantMap = occupied ? GetCharMap(slot) : 0;
    const std::string blank = GameExitMessage(slot);
    for (int other = 1; other <= SlotCount; ++other) {
        if (other != slot && IsSlotInGame(other) &&
            !(occupied && GetCharMap(other) == occupantMap)) {
            SendToSlot(other, blank);
        }
    }
}

}  // namespace

void EnterWorld(int slot) {
    Accounts[slot].InGame = true;
    BroadcastText(GetCharName(slot) + " has joined " + ProductName + "!", ArrivalColor(slot));
    ShowPlayerInList(slot);
    SendToSlot(slot, LoginOkMessage(slot));
    ValidateWornSlots(slot);

    SendClassTable(slot);
    SendItemCatalogue(slot);
    SendNpcCatalogue(slot);
    SendShopCatalogue(slot);
    SendSpellCatalogue(slot);

    SendFullInventory(slot);
    SendWornSlots(slot);
    SendCharHP(slot);
    SendCharMP(slot);
    SendCharSP(slot);
    SendCharStats(slot);
    SendWeatherState(slot);
    SendDayPhase(slot);

    // A saved place off the world (a hand-edited file) would leave the client waiting for a map
    // that never comes: such a character starts again at the start place.
    if (!IsMapNumber(GetCharMap(slot)) || !IsOnGrid(GetCharX(slot), GetCharY(slot))) {
        SetCharMap(slot, StartMap);
        SetCharX(slot, StartX);
        SetCharY(slot, StartY);
    }
    // A move from the saved map to itself: it marks the map occupied and starts the transfer.
    MovePlayerToMap(slot, GetCharMap(slot), GetCharX(slot), GetCharY(slot));
    SendGreeting(slot, ReadMotd());
    SendToSlot(slot, InGameMessage());

    const std::string line =
        GetAccountLogin(slot) + "/" + GetCharName(slot) + " has began playing " + ProductName + ".";
    AppendLogLine(line, PlayerLog);
    AppendConsoleLine(line);
    RefreshServerCaption();
    if (!CharacterNameTaken(GetCharName(slot))) {
        AddNameToCharList(GetCharName(slot));
    }
}

void ExitWorld(int slot) {
    // The flag, not the socket: a peer that has gone still leaves the world and is saved.
    if (Accounts.Contains(slot) && Accounts[slot].InGame) {
        Accounts[slot].InGame = false;
        const int map = GetCharMap(slot);
        if (IsMapNumber(map)) {
            if (CountPlayersOnMap(map) == 0) {
                MapOccupied[map] = 0;
            }
            MoveToBootPlace(slot);
        }
        EndPartyOnExit(slot);
        // Nobody is told of the departure before the save is stored, so that a crash never loses
        // a save that was announced. A save that failed is announced all the same: the player has
        // gone either way, and the console names the account that could not be stored. Until
        // then the account is held: a login to it waits, so that the others hear of the departure
        // before the same player's return.
        Departure departure{slot, GetCharName(slot), ArrivalColor(slot)};
        const std::string login = GetAccountLogin(slot);
        HoldAccount(login);
        if (!QueueAccountSave(slot, [departure, login](bool) {
                AnnounceDeparture(departure);
                ReleaseAccount(login);
            })) {
            AnnounceDeparture(departure);
            ReleaseAccount(login);
        }
    }
    ResetSlot(slot);
}

int CountPlayersOnMap(int map) {
    int count = 0;
    for (int slot = 1; slot <= SlotCount; ++slot) {
        if (IsSlotInGame(slot) && GetCharMap(slot) == map) {
            ++count;
        }
    }
    return count;
}
