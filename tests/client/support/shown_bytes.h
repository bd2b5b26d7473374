// Expected message bytes written readably: "|" stands for the field separator, and the end
// character is added.
#pragma once

#include <string>
#include <string_view>

#include "common/wire.h"

inline std::string W(std::string_view shown) {
    std::string bytes(shown);
    for (char& c : bytes) {
        if (c == '|') {
            c = FieldSeparator;
        }
    }
    return bytes + PacketTerminator;
}
