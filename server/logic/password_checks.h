// Password checks and hashes of the account requests, run by the hash workers off the game thread.
// A request that needs one starts it and stops; it runs again from its first check when the
// result is back, finds the result waiting and goes on, so every answer is the one the request
// would have given on the spot, made in the world as it stands when the result arrives.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// Workers that run Argon2id (12 MiB each while they run), and how many of one address's checks
// may run at once: one host never holds every worker, its further checks wait their turn.
inline constexpr std::size_t HashWorkerCount = 3;
inline constexpr std::size_t ChecksPerAddress = 2;

struct PasswordResult {
    // The password matches the stored form (checks only).
    bool matches = false;
    // The hash form of the password: of a new one, or of a plain stored one that matched, which
    // the account takes in its place. Empty when hashing failed or none was asked for.
    std::optional<std::string> hash;
};

// The result of checking the password against the stored form, once it is back for this slot's
// request; nothing while the check runs (it is started by the first call). The request must then
// stop without answering: it runs again when the result is back.
std::optional<PasswordResult> CheckPassword(int slot, std::string_view stored,
                                            std::string_view password);
// The same for the hash form of a new password.
std::optional<PasswordResult> HashNewPassword(int slot, std::string_view password);

// True while a check or hash of the slot's runs: its requests wait.
bool SlotAwaitsPassword(int slot);

// The slot's connection ended: its running check is forgotten (its result is dropped when it comes)
// and a waiting one is taken back, so that the next connection in the slot never gets either.
void ForgetPasswordWork(int slot);

// The waiting result of the slot's request is no longer wanted (the request ran again).
void DiscardPasswordResult(int slot);
