// The server's one source of chance: uniform numbers r with 0 <= r < 1, seeded once at start-up.
#pragma once

#include <cstdint>
#include <functional>

void SeedRandomSource(std::uint32_t seed);
// The next number of the source, 0 <= r < 1.
double RandomUnit();
// RandomUnit() times n rounded down: 0 to n - 1 (0 for n of 0 or less).
int RandomBelow(int n);

// Replaces the source (tests); an empty function restores the seeded one.
void SetRandomSource(std::function<double()> source);

// Milliseconds since local midnight: the seed start-up takes from the time of day.
std::uint32_t TimeOfDaySeed();
