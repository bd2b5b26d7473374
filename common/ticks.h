// Millisecond tick counts: signed 32-bit and wrapping, like the system tick they stand for. Every
// timing rule reads time through here, so tests can set the clock.
#pragma once

#include <cstdint>
#include <functional>

std::int32_t TickCount();

// Replaces the clock (tests); an empty function restores the real one.
void SetTickSource(std::function<std::int32_t()> source);

// Milliseconds from stamp to now, measured on the wrapping tick: a stamp taken just before the
// tick turned negative is a moment ago, not weeks ahead. Good for stamps up to 49 days old.
inline std::uint32_t ElapsedMs(std::int32_t now, std::int32_t stamp) {
    return static_cast<std::uint32_t>(now) - static_cast<std::uint32_t>(stamp);
}

// True when more than period (0 or more) milliseconds have passed since stamp.
inline bool PeriodPassed(std::int32_t now, std::int32_t stamp, std::int32_t period) {
    return ElapsedMs(now, stamp) > static_cast<std::uint32_t>(period);
}
