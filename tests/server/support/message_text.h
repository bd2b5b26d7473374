// Messages as bytes, written out by hand for the tests: a server message as the client receives it
// and a request as the dispatcher gets it.
#pragma once

#include <string>
#include <vector>

using Fields = std::vector<std::string>;

// The name and each field followed by a zero byte, then the end character 237.
inline std::string Msg(const std::string& name, const Fields& fields = {}) {
    std::string out = name + '\0';
    for (const std::string& field : fields) {
        out += field + '\0';
    }
    return out + static_cast<char>(237);
}

// A request as the client writes it, without the end character that the receive path cuts off.
inline std::string Request(const std::string& name, const Fields& fields = {}) {
    std::string out = name + '\0';
    for (const std::string& field : fields) {
        out += field + '\0';
    }
    return out;
}
