// Messages and requests as bytes, for tests that compare what a slot was sent.
#pragma once

#include <string>
#include <vector>

using Fields = std::vector<std::string>;

// A request as the client writes it, without the end character (as the dispatcher gets it).
inline std::string Request(const std::string& name, const Fields& fields = {}) {
    std::string out = name + '\0';
    for (const std::string& field : fields) {
        out += field + '\0';
    }
    return out;
}

// The bytes of a message: the name and each field followed by a zero byte, then 237.
inline std::string Msg(const std::string& name, const Fields& fields = {}) {
    return Request(name, fields) + static_cast<char>(237);
}

inline std::string NameOf(const std::string& message) {
    return message.substr(0, message.find('\0'));
}

inline std::vector<std::string> NamesOf(const std::vector<std::string>& messages) {
    std::vector<std::string> names;
    for (const std::string& message : messages) {
        names.push_back(NameOf(message));
    }
    return names;
}

// "PLAYERMSG": one chat-log line to one player.
inline std::string PlayerText(const std::string& text, int color) {
    return Msg("PLAYERMSG", {text, std::to_string(color)});
}

// "PLAYERINVUPDATE": one inventory slot as it now is.
inline std::string InvUpdate(int invSlot, int num, int value, int dur) {
    return Msg("PLAYERINVUPDATE", {std::to_string(invSlot), std::to_string(num),
                                   std::to_string(value), std::to_string(dur)});
}
