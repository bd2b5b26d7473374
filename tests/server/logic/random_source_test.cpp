// The server's random source: numbers below 1, draws below n, one seed one sequence.
#include "server/logic/random_source.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Checks that reseeding with the same number replays the same 1000 values, all from 0 up to but
// not including 1, and that draws below n are derived correctly from such values.
TEST(RandomSource, OneSeedGivesOneSequenceOfNumbersBelowOne) {
    auto draw = [] {
        std::vector<double> numbers;
        for (int i = 0; i < 1000; ++i) {
            numbers.push_back(RandomUnit());
        }
        return numbers;
    };
    SeedRandomSource(1234);
    const std::vector<double> first = draw();
    SeedRandomSource(1234);
    EXPECT_EQ(draw(), first);
    for (double r : first) {
        EXPECT_GE(r, 0.0);
        EXPECT_LT(r, 1.0);
    }
}

TEST(RandomSource, DrawBelowNRoundsDown) {
    // The result is r x n rounded down: 0.0999 x 10 gives 0, 0.1 x 10 gives 1. Zero or a negative
    // n gives 0.
    const struct {
        double r;
        int n;
        int expected;
    } cases[] = {{0.0, 10, 0},      {0.0999, 10, 0}, {0.1, 10, 1},
                 {0.999999, 10, 9}, {0.5, 0, 0},     {0.5, -3, 0}};
    for (const auto& c : cases) {
        SetRandomSource([&] { return c.r; });
        EXPECT_EQ(RandomBelow(c.n), c.expected) << c.r << " " << c.n;
    }
    // Removes the stub, whose lambda refers to the loop's c and must not be called once the loop
    // has ended.
    SetRandomSource(nullptr);
}

}  // namespace
