// The slots' waits for the outcome of a request's file write.
#include "server/logic/awaited_writes.h"

#include <array>
#include <cstdint>
#include <utility>

#include "common/game_constants.h"
#include "server/logic/dispatcher.h"

namespace {

// Ties each write's completion to the connection that asked for it. AwaitWrite marks the slot as
// waiting and copies its generation into the completion; ForgetAwaitedWrite raises the generation,
// so a completion that comes late no longer matches and does nothing.
struct SlotWait {
    std::uint64_t generation = 0;  // grows with every connection that leaves the slot
    bool waiting = false;
};

std::array<SlotWait, SlotCount + 1> waits{};

bool ValidSlot(int slot) {
    return slot >= 1 && slot <= SlotCount;
}

}  // namespace

WriteDone AwaitWrite(int slot, std::function<void(bool stored)> answer) {
    if (!ValidSlot(slot)) {
        // A slot outside 1..SlotCount has no entry to wait in, so its answer runs without any
        // wait.
        return [answer = std::move(answer)](bool stored) { answer(stored); };
    }
    SlotWait& wait = waits[static_cast<std::size_t>(slot)];
    wait.waiting = true;
    return [slot, generation = wait.generation, answer = std::move(answer)](bool stored) {
        SlotWait& back = waits[static_cast<std::size_t>(slot)];
        if (back.generation != generation || !back.waiting) {
            return;  // the connection that asked has gone
        }
        // Cleared before the answer runs, so the answer may itself start another wait.
        back.waiting = false;
        answer(stored);
        // The answer may end the connection; then nothing is resumed.
        if (back.generation == generation) {
            ResumeHeldRequests(slot);
        }
    };
}

bool SlotAwaitsWrite(int slot) {
    return ValidSlot(slot) && waits[static_cast<std::size_t>(slot)].waiting;
}

void ForgetAwaitedWrite(int slot) {
    if (ValidSlot(slot)) {
        SlotWait& wait = waits[static_cast<std::size_t>(slot)];
        ++wait.generation;
        wait.waiting = false;
    }
}
