// Accepting, screening, receiving and dropping player connections.
#include "server/connections/player_connections.h"

#include <array>

#include "common/ticks.h"
#include "server/connections/console_log.h"
#include "server/connections/send_primitives.h"
#include "server/connections/slot_tests.h"
#include "server/connections/slot_transport.h"
#include "server/logic/awaited_writes.h"
#include "server/logic/dispatcher.h"
#include "server/logic/password_checks.h"
#include "server/logic/world_entry.h"
#include "server/world/ban_list.h"
#include "server/world/slot_accessors.h"
#include "server/world/table_resets.h"
#include "server/world/world.h"

namespace {

// Indexed directly by slot number, entry 0 unused. Counts only rise and are not cleared with the
// slot, because callers compare an earlier value with a later one.
std::array<std::uint32_t, SlotCount + 1> dropCounts{};

std::string LostConnectionText() {
    return std::string("You have lost your connection with ") + ProductName + ".";
}

// " 5 " for five players, " 12" for twelve.
std::string ProbeReply(int players) {
    std::string reply = " " + std::to_string(players);
    while (reply.size() < 3) {
        reply.push_back(' ');
    }
    return reply;
}

// What a reset leaves; anything else belongs to an occupant who was not dropped yet (his socket
// failed without a close event) and must not pass to the next connection: his login, his
// character, half a message in his buffer or his flood counts.
bool SlotIsEmpty(const AccountRecord& account) {
    return !account.InGame && account.Login.IsBlank() && account.CharNum == 0 &&
           account.RecvBuffer.Empty() && account.FloodWindowStart == 0 && account.FloodBytes == 0 &&
           account.FloodPackets == 0;
}

}  // namespace

// A slot out of range gives 0 every time, so comparing two readings never reports a drop for it.
std::uint32_t SlotDropCount(int slot) {
    return slot >= 1 && slot <= SlotCount ? dropCounts[static_cast<std::size_t>(slot)] : 0;
}

int TakeSlotForNewConnection() {
    const int slot = FirstFreeConnectionSlot();
    if (slot == 0) {
        return 0;
    }
    // A slot whose request still waits for a password check or a file write is dropped first, so
    // that its answer never reaches the new connection.
    if (!SlotIsEmpty(Accounts[slot]) || SlotAwaitsPassword(slot) || SlotAwaitsWrite(slot)) {
        DropSlot(slot);
    }
    return slot;
}

void ScreenNewConnection(int slot) {
    const std::string address = GetSlotIP(slot);
    if (IsAddressBanned(address)) {
        SendAlertAndDrop(slot, std::string("You have been banned from ") + ProductName +
                                   ", and can no longer play.");
        return;
    }
    AppendConsoleLine("Received connection from " + address + ".");
}

void ReceiveSlotData(int slot, std::string_view arrived) {
    if (!IsSlotConnected(slot)) {
        return;
    }
    // The probe must be the whole arrival; it is answered before buffering and never reaches the
    // dispatcher or the flood counts.
    if (arrived == "top") {
        SendToSlot(slot, ProbeReply(CountPlayersInGame()));
        DropSlot(slot);
        return;
    }
    // A request may drop the slot while it runs. The drop count shows this even if the slot has
    // been emptied or taken again, which a connection test could miss.
    const std::uint32_t dropsBefore = SlotDropCount(slot);
    auto stillHere = [&] { return SlotDropCount(slot) == dropsBefore; };
    Accounts[slot].RecvBuffer.Receive(arrived, [&](std::string message) {
        // Empty messages are not dispatched but still count as packets.
        ++Accounts[slot].FloodPackets;
        if (!message.empty()) {
            DispatchRequest(slot, message);
        }
        return stillHere();
    });
    // Counting on after a drop would put flood bytes into a record that was just emptied.
    if (!stillHere()) {
        return;
    }
    AccountRecord& account = Accounts[slot];
    account.FloodBytes += static_cast<Long>(arrived.size());
    const std::int32_t now = TickCount();
    // With a window started at 5000, an arrival at 5999 is still added to it; one at 6000 starts
    // the next window with both counts at zero.
    if (ElapsedMs(now, account.FloodWindowStart) >= static_cast<std::uint32_t>(FloodWindowMs)) {
        account.FloodWindowStart = now;
        account.FloodBytes = 0;
        account.FloodPackets = 0;
        return;
    }
    // Any access other than AccessPlayer is exempt from the limits, though its counts are still
    // kept.
    if (GetCharAccess(slot) != AccessPlayer) {
        return;
    }
    // The limits themselves are allowed: 1000 bytes or 25 packets pass, 1001 or 26 boot. The else
    // keeps one arrival from booting twice.
    if (account.FloodBytes > FloodByteLimit) {
        BootWithReason(slot, "Data Flooding");
    } else if (account.FloodPackets > FloodPacketLimit) {
        BootWithReason(slot, "Packet Flooding");
    }
}

void DropSlot(int slot) {
    if (slot <= 0 || slot > SlotCount) {
        return;
    }
    // Counted before anything else, so a ReceiveSlotData further up the call stack sees the drop.
    ++dropCounts[static_cast<std::size_t>(slot)];
    // A password result still on its way belongs to this connection only.
    ForgetHeldRequests(slot);
    // The address is fetched while the socket is still open, for the log line below.
    const std::string address = GetSlotIP(slot);
    // Leaving the world works on the slot's character, so it has to come before ResetSlot empties
    // the record.
    ExitWorld(slot);
    AppendConsoleLine("Connection from " + address + " has been terminated.");
    // Without an installed transport there is no socket to close, but the slot is still emptied.
    if (SlotTransport* transport = InstalledSlotTransport()) {
        transport->Close(slot);
    }
    RefreshServerCaption();
    ResetSlot(slot);
}

void BootWithReason(int slot, std::string_view reason) {
    if (slot <= 0 || slot > SlotCount) {
        return;
    }
    // The names must be read before the drop below empties the slot. The reason goes only into
    // this broadcast; the booted player gets the general lost-connection text.
    if (IsSlotInGame(slot)) {
        BroadcastText(GetAccountLogin(slot) + "/" + GetCharName(slot) + " has been booted for (" +
                          std::string(reason) + ")",
                      ColorBrightWhite);
    }
    SendAlertAndDrop(slot, LostConnectionText());
}
