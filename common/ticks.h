// Millisecond tick counts: signed 32-bit and wrapping, like the system tick they stand for. Every
// timing rule reads time through here, so tests can set the clock.
#pragma once

#include <cstdint>
#include <functional>

std::int32_t TickCount();

// Replaces the clock (tests); an empty function restores the real one.
void SetTickSource(std::function<std::int32_t()> source);

// True when more than period milliseconds have passed since stamp.
inline bool PeriodPassed(std::int32_t now, std::int32_t stamp, std::int32_t period) {
    return static_cast<std::int64_t>(now) > static_cast<std::int64_t>(stamp) + period;
}
