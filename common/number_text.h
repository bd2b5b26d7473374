// Numbers read from text: the leading decimal number, rounded half to even, checked against the
// width of the field it fills.
#pragma once

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

// The decimal number at the start of the text: leading blanks and tabs skipped, then an optional
// sign, digits and an optional fraction up to the first other character; 0 when the text starts
// with no number. The fraction is rounded half to even. Empty only when the value lies beyond
// 64 bits, which no field can hold.
std::optional<std::int64_t> LeadingNumber(std::string_view text);

// The whole text, blanks around it allowed, must be a number (sign, digits, optional fraction);
// rounded half to even. Empty when it is not a number or lies beyond 64 bits.
std::optional<std::int64_t> StrictNumber(std::string_view text);

// The leading number as a real number, without rounding (only the version fields of a login).
double LeadingReal(std::string_view text);

template <typename T>
std::optional<T> FitToWidth(std::optional<std::int64_t> value) {
    static_assert(std::is_integral_v<T>);
    if (!value || *value < std::numeric_limits<T>::min() ||
        *value > std::numeric_limits<T>::max()) {
        return std::nullopt;
    }
    return static_cast<T>(*value);
}

// The leading number brought to the width of T; empty when it does not fit.
template <typename T>
std::optional<T> ReadNumberAs(std::string_view text) {
    return FitToWidth<T>(LeadingNumber(text));
}

// Stores the leading number of text in target when it fits T; otherwise leaves target alone.
// Returns whether it was stored.
template <typename T>
bool ReadNumberInto(std::string_view text, T& target) {
    if (auto value = ReadNumberAs<T>(text)) {
        target = *value;
        return true;
    }
    return false;
}

// Plain decimal text: digits, a leading "-" for negatives, no blanks, no leading zeros.
template <typename T>
std::string NumberText(T value) {
    static_assert(std::is_integral_v<T>);
    return std::to_string(static_cast<std::int64_t>(value));
}
