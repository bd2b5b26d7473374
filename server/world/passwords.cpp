// Password hashing with libsodium's Argon2id string form.
#include "server/world/passwords.h"

#include <sodium.h>

#include "common/fixed_text.h"
#include "common/game_constants.h"

namespace {

// The fuzz build hashes at the least cost libsodium allows, in the same stored form.
#ifdef VELMAR_FUZZ_CHEAP_HASHES
constexpr unsigned long long HashPasses = crypto_pwhash_OPSLIMIT_MIN;
constexpr std::size_t HashMemory = crypto_pwhash_MEMLIMIT_MIN;
#else
constexpr unsigned long long HashPasses = PasswordHashPasses;
constexpr std::size_t HashMemory = PasswordHashMemory;
#endif

bool SodiumReady() {
    static const bool ready = sodium_init() >= 0;
    return ready;
}

// Upper case of the Windows code page the clients type in: ASCII, the Latin-1 letters and the
// four letters the code page adds.
char UpperCase(char c) {
    const auto u = static_cast<unsigned char>(c);
    if ((u >= 'a' && u <= 'z') || (u >= 0xE0 && u <= 0xFE && u != 0xF7)) {
        return static_cast<char>(u - 0x20);
    }
    switch (u) {
        case 0x9A:
        case 0x9C:
        case 0x9E:
            return static_cast<char>(u - 0x10);
        case 0xFF:
            return static_cast<char>(0x9F);
        default:
            return c;
    }
}

// Clears the compared form of a password once it has been used.
struct Wiped {
    std::string text;
    ~Wiped() { sodium_memzero(text.data(), text.size()); }
};

}  // namespace

std::string ComparedPassword(std::string_view password) {
    std::string text = TrimBlanks(password.substr(0, NameLength));
    for (char& c : text) {
        c = UpperCase(c);
    }
    return text;
}

bool IsPasswordHash(std::string_view stored) {
    return stored.starts_with("$argon2id$") || stored.starts_with("$argon2i$");
}

std::optional<std::string> HashPassword(std::string_view password) {
    if (!SodiumReady()) {
        return std::nullopt;
    }
    const Wiped compared{ComparedPassword(password)};
    char hash[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(hash, compared.text.data(), compared.text.size(), HashPasses,
                          HashMemory) != 0) {
        return std::nullopt;
    }
    return std::string(hash);
}

void WipeText(std::string& text) {
    sodium_memzero(text.data(), text.size());
    text.clear();
}

bool StoredPasswordMatches(std::string_view stored, std::string_view given) {
    const Wiped compared{ComparedPassword(given)};
    if (!IsPasswordHash(stored)) {
        const Wiped plain{ComparedPassword(stored)};
        return plain.text == compared.text;
    }
    if (!SodiumReady() || stored.size() >= crypto_pwhash_STRBYTES) {
        return false;
    }
    const std::string hash(stored);  // the verifier wants a terminated text
    return crypto_pwhash_str_verify(hash.c_str(), compared.text.data(), compared.text.size()) == 0;
}
