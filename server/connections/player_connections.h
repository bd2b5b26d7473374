// A player slot's connection: accepting, screening, receiving with flood control, dropping and
// booting.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

inline constexpr std::int32_t FloodWindowMs = 1000;
inline constexpr std::int32_t FloodByteLimit = 1000;
inline constexpr std::int32_t FloodPacketLimit = 25;

// The slot a new connection goes into: the lowest slot whose socket is not connected, 0 when all
// 70 are. A slot whose earlier occupant was not dropped yet is dropped first, so that its login,
// its character and its password check never pass to the new connection and its character leaves
// the world once.
int TakeSlotForNewConnection();

// The ban test of a just-accepted slot: a banned address is alerted and dropped, any other is
// logged as received.
void ScreenNewConnection(int slot);

// One arrival of data on a connected slot: the status probe, or cutting into requests for the
// dispatcher, then flood control.
void ReceiveSlotData(int slot, std::string_view arrived);

// Ends the slot's connection: the character leaves the world, the socket closes, the slot is
// emptied. A slot of 0 or less does nothing.
void DropSlot(int slot);

// Disconnects a player for a broken rule, telling everyone in the world when the player was in it.
void BootWithReason(int slot, std::string_view reason);

// Counts DropSlot calls per slot, so that a routine can tell whether its slot was dropped while it
// ran.
std::uint32_t SlotDropCount(int slot);
