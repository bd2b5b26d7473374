// The characters a chat text may hold on both sides of the wire.
#pragma once

// Codes 32 to 126: the client's chat line keeps only these, and the server boots a sender whose
// chat text holds any other.
inline constexpr bool IsChatCharacter(int code) {
    return code >= 32 && code <= 126;
}
