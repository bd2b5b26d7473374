// Account passwords: the salted one-way hash an account file stores, and the password check.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// Argon2id cost of a new hash: 12 MiB and 3 passes, about 20 ms of a hash worker's time. A stored
// hash carries its own cost, so older ones still verify.
inline constexpr unsigned long long PasswordHashPasses = 3;
inline constexpr std::size_t PasswordHashMemory = 12 * 1024 * 1024;

// The password as the server compares it: its first 20 characters, trimmed, in upper case.
std::string ComparedPassword(std::string_view password);

// True for the stored hash form; anything else is a plain password from an older account file.
bool IsPasswordHash(std::string_view stored);

// The hash form of the password (of its compared form); empty when hashing failed.
std::optional<std::string> HashPassword(std::string_view password);

// Overwrites the text's bytes before it goes, so that no password outlives its use in memory.
void WipeText(std::string& text);

// Whether the given password matches the stored form: by the hash, or for a plain stored value by
// comparing both trimmed and in upper case.
bool StoredPasswordMatches(std::string_view stored, std::string_view given);
