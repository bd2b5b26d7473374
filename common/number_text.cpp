// Reading numbers from text, with rounding half to even.
#include "number_text.h"

#include <charconv>

namespace {

struct Parsed {
    std::optional<std::int64_t> value;  // empty: beyond 64 bits
    std::size_t end = 0;                // position after the number
    bool found = false;                 // at least one digit was read
};

Parsed ParseNumberAt(std::string_view text, std::size_t pos) {
    Parsed result;
    bool negative = false;
    if (pos < text.size() && (text[pos] == '-' || text[pos] == '+')) {
        negative = text[pos] == '-';
        ++pos;
    }
    // Magnitude accumulated as unsigned with an overflow flag, so that a long run of digits never
    // wraps into a wrong value.
    std::uint64_t magnitude = 0;
    bool overflow = false;
    while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') {
        const unsigned digit = static_cast<unsigned>(text[pos] - '0');
        if (magnitude > (UINT64_MAX - digit) / 10) {
            overflow = true;
        } else {
            magnitude = magnitude * 10 + digit;
        }
        result.found = true;
        ++pos;
    }
    // Fraction: only whether it is below, at or above one half matters for rounding.
    int half = -1;  // -1 below one half (or no fraction), 0 exactly one half, 1 above
    if (pos < text.size() && text[pos] == '.') {
        ++pos;
        bool firstDigit = true;
        bool restNonZero = false;
        int first = 0;
        while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') {
            if (firstDigit) {
                first = text[pos] - '0';
                firstDigit = false;
            } else if (text[pos] != '0') {
                restNonZero = true;
            }
            result.found = true;
            ++pos;
        }
        if (first > 5 || (first == 5 && restNonZero)) {
            half = 1;
        } else if (first == 5) {
            half = 0;
        }
    }
    result.end = pos;
    if (!result.found) {
        result.value = 0;
        return result;
    }
    if (half == 1 || (half == 0 && (magnitude % 2) == 1)) {
        if (magnitude == UINT64_MAX) {
            overflow = true;
        } else {
            ++magnitude;
        }
    }
    const std::uint64_t limit = negative ? (std::uint64_t{1} << 63) : (std::uint64_t{1} << 63) - 1;
    if (overflow || magnitude > limit) {
        result.value = std::nullopt;
    } else if (negative) {
        result.value = magnitude == (std::uint64_t{1} << 63)
                           ? std::numeric_limits<std::int64_t>::min()
                           : -static_cast<std::int64_t>(magnitude);
    } else {
        result.value = static_cast<std::int64_t>(magnitude);
    }
    return result;
}

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

}  // namespace

std::optional<std::int64_t> LeadingNumber(std::string_view text) {
    std::size_t pos = 0;
    while (pos < text.size() && IsBlank(text[pos])) {
        ++pos;
    }
    return ParseNumberAt(text, pos).value;
}

std::optional<std::int64_t> StrictNumber(std::string_view text) {
    std::size_t pos = 0;
    while (pos < text.size() && IsBlank(text[pos])) {
        ++pos;
    }
    const Parsed parsed = ParseNumberAt(text, pos);
    if (!parsed.found) {
        return std::nullopt;
    }
    for (std::size_t i = parsed.end; i < text.size(); ++i) {
        if (!IsBlank(text[i])) {
            return std::nullopt;
        }
    }
    return parsed.value;
}

double LeadingReal(std::string_view text) {
    std::size_t pos = 0;
    while (pos < text.size() && IsBlank(text[pos])) {
        ++pos;
    }
    std::size_t end = pos;
    if (end < text.size() && (text[end] == '-' || text[end] == '+')) {
        ++end;
    }
    while (end < text.size() && text[end] >= '0' && text[end] <= '9') {
        ++end;
    }
    if (end < text.size() && text[end] == '.') {
        ++end;
        while (end < text.size() && text[end] >= '0' && text[end] <= '9') {
            ++end;
        }
    }
    // from_chars ignores the process locale, which a Qt program sets from the environment.
    std::size_t start = pos;
    if (start < end && text[start] == '+') {
        ++start;
    }
    double value = 0.0;
    std::from_chars(text.data() + start, text.data() + end, value, std::chars_format::fixed);
    return value;
}
