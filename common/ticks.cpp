// The real millisecond clock and the test seam in front of it.
#include "ticks.h"

#include <chrono>
#include <utility>

namespace {
std::function<std::int32_t()>& Source() {
    static std::function<std::int32_t()> source;
    return source;
}
}  // namespace

std::int32_t TickCount() {
    if (Source()) {
        return Source()();
    }
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                        std::chrono::steady_clock::now().time_since_epoch())
                        .count();
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(ms));
}

void SetTickSource(std::function<std::int32_t()> source) {
    Source() = std::move(source);
}
