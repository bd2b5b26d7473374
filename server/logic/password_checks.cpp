// The slots' password work: one check or hash per slot at a time, run by the hash workers, its
// result kept for the slot's request until that request runs again.
#include "server/logic/password_checks.h"

#include <array>
#include <cstdint>
#include <memory>
#include <utility>

#include "common/background_work.h"
#include "common/game_constants.h"
#include "server/logic/dispatcher.h"
#include "server/world/passwords.h"
#include "server/world/slot_accessors.h"

namespace {

// Runs password checks and hashes on a worker pool and keeps one job and one result per slot. A
// request calls CheckPassword or HashNewPassword, which go through Ask: the first call starts a
// job and returns nothing, and the finished job stores its result and resumes the slot's held
// requests. The repeated call then finds the result and takes it, provided it asks the same
// question. A generation number per slot keeps a late result from reaching a later connection, so
// ForgetPasswordWork must run when a connection ends.
enum class WorkKind { Check, Hash };

// What a result answers: the same kind of work on the same stored form and password.
struct Question {
    WorkKind kind = WorkKind::Check;
    std::string stored;
    std::string compared;  // the password as compared; wiped when the question goes

    // Compares every field, the stored form included: if the account's stored password changed
    // while the job ran, the old result does not match and a new check starts.
    bool operator==(const Question&) const = default;
};

struct SlotWork {
    std::uint64_t generation = 0;  // grows with every connection that leaves the slot
    bool running = false;
    std::uint64_t jobId = 0;
    Question asked;
    std::optional<PasswordResult> result;
};

// Slots count from 1, so entry 0 stays unused and a slot number indexes directly.
std::array<SlotWork, SlotCount + 1> work{};

// The pool is built on first use, not during static initialisation.
WorkerPool& HashWorkers() {
    static WorkerPool pool(HashWorkerCount, ChecksPerAddress);
    return pool;
}

bool ValidSlot(int slot) {
    return slot >= 1 && slot <= SlotCount;
}

// Wipes the password and hash texts before dropping them. It leaves generation, running and jobId
// alone, so those remain the caller's concern.
void Clear(SlotWork& entry) {
    WipeText(entry.asked.compared);
    entry.asked = Question{};
    if (entry.result && entry.result->hash) {
        WipeText(*entry.result->hash);
    }
    entry.result.reset();
}

// Does the slow work from its arguments alone, without touching slot state, so it can run on a
// worker or directly in Ask.
PasswordResult Answer(const Question& question, const std::string& password) {
    PasswordResult result;
    if (question.kind == WorkKind::Hash) {
        result.hash = HashPassword(password);
        return result;
    }
    result.matches = StoredPasswordMatches(question.stored, password);
    // A matching password whose stored form is not yet a hash also yields one, so one job serves
    // both the check and the upgrade.
    if (result.matches && !IsPasswordHash(question.stored)) {
        result.hash = HashPassword(password);
    }
    return result;
}

void Start(int slot, Question question, std::string_view password) {
    SlotWork& entry = work[static_cast<std::size_t>(slot)];
    Clear(entry);
    // Copied here because the original is moved into the job below; Ask later compares against
    // this copy.
    entry.asked = question;
    entry.running = true;
    const std::uint64_t generation = entry.generation;
    entry.jobId =
        HashWorkers().Submit(GetSlotIP(slot), [slot, generation, question = std::move(question),
                                               given = std::string(password)]() mutable {
            // The worker uses only its own copies. Slot state is touched solely in the closure it
            // returns.
            auto result = std::make_shared<PasswordResult>(Answer(question, given));
            WipeText(given);
            WipeText(question.compared);
            return [slot, generation, result] {
                SlotWork& back = work[static_cast<std::size_t>(slot)];
                // A job started under generation 4 finds 5 once the connection has gone, and its
                // result is dropped even if the next connection has a job of its own running.
                if (back.generation != generation || !back.running) {
                    if (result->hash) {
                        WipeText(*result->hash);
                    }
                    return;  // the connection that asked has gone
                }
                back.running = false;
                back.result = std::move(*result);
                // Must come last: the resumed request calls Ask again, which returns nothing while
                // running is set and needs the stored result.
                ResumeHeldRequests(slot);
            };
        });
}

std::optional<PasswordResult> Ask(int slot, Question question, std::string_view password) {
    if (!ValidSlot(slot)) {
        // Without a valid slot there is nowhere to keep a result, so the work is done at once on
        // the calling thread.
        return Answer(question, std::string(password));
    }
    SlotWork& entry = work[static_cast<std::size_t>(slot)];
    // One job per slot: even a different question gets nothing until the running one is back.
    if (entry.running) {
        return std::nullopt;
    }
    if (entry.result && entry.asked == question) {
        // Moved out before Clear, which would otherwise wipe the hash being returned. A result is
        // thus handed out once.
        PasswordResult result = std::move(*entry.result);
        Clear(entry);
        return result;
    }
    Start(slot, std::move(question), password);
    return std::nullopt;
}

}  // namespace

std::optional<PasswordResult> CheckPassword(int slot, std::string_view stored,
                                            std::string_view password) {
    return Ask(slot, {WorkKind::Check, std::string(stored), ComparedPassword(password)}, password);
}

std::optional<PasswordResult> HashNewPassword(int slot, std::string_view password) {
    return Ask(slot, {WorkKind::Hash, std::string(), ComparedPassword(password)}, password);
}

bool SlotAwaitsPassword(int slot) {
    return ValidSlot(slot) && work[static_cast<std::size_t>(slot)].running;
}

void ForgetPasswordWork(int slot) {
    if (!ValidSlot(slot)) {
        return;
    }
    SlotWork& entry = work[static_cast<std::size_t>(slot)];
    // Raised even when nothing runs. Cancel alone is not relied on, since a finished job's closure
    // may still arrive.
    ++entry.generation;
    if (entry.running) {
        HashWorkers().Cancel(entry.jobId);
        entry.running = false;
    }
    Clear(entry);
}

void DiscardPasswordResult(int slot) {
    // A check the request started anew is not the one discarded.
    if (ValidSlot(slot) && !work[static_cast<std::size_t>(slot)].running) {
        Clear(work[static_cast<std::size_t>(slot)]);
    }
}
