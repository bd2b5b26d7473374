// The uniform random source over a seeded Mersenne Twister.
#include "server/logic/random_source.h"

#include <chrono>
#include <cmath>
#include <ctime>
#include <random>
#include <utility>

namespace {
// Supplies random numbers from one shared engine, or from a replacement function when one is set.
// RandomBelow draws through RandomUnit, so a replacement governs both. SeedRandomSource reseeds
// only the engine, and the same seed repeats the same sequence.
std::mt19937& Engine() {
    static std::mt19937 engine;
    return engine;
}
std::function<double()>& Override() {
    static std::function<double()> source;
    return source;
}
}  // namespace

void SeedRandomSource(std::uint32_t seed) {
    Engine().seed(seed);
}

double RandomUnit() {
    if (Override()) {
        return Override()();
    }
    // generate_canonical may round up to 1 in some libraries; the source promises r < 1.
    const double r = std::generate_canonical<double, 32>(Engine());
    return r < 1.0 ? r : std::nextafter(1.0, 0.0);
}

int RandomBelow(int n) {
    if (n <= 0) {
        return 0;
    }
    const int r = static_cast<int>(RandomUnit() * n);
    // A replacement source may return 1.0: for n of 5 that gives 5, which is brought back to 4.
    return r < n ? r : n - 1;
}

void SetRandomSource(std::function<double()> source) {
    Override() = std::move(source);
}

std::uint32_t TimeOfDaySeed() {
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&seconds, &local);
    const auto millis =
        std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() %
        1000;
    // At 01:00:02.005 this is 3602 * 1000 + 5 = 3602005; a whole day stays below 86.4 million,
    // well inside 32 bits.
    return static_cast<std::uint32_t>(
        ((local.tm_hour * 60 + local.tm_min) * 60 + local.tm_sec) * 1000 + millis);
}
