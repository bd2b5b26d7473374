// Reading numbers from text.
#include "common/number_text.h"

#include "common/fixed_text.h"

#include <gtest/gtest.h>

namespace {

// Pins the rules for turning text into numbers and for fixed-width text. The lenient readers take
// the number at the start, so text without one gives 0, while the strict reader gives nothing
// unless the whole text is a number. Integer readers round halves to the even neighbour and give
// nothing when the result does not fit.
struct LeadingCase {
    const char* text;
    std::optional<std::int64_t> value;
};

TEST(LeadingNumber, ReadsTheNumberAtTheStartRoundedHalfToEven) {
    const LeadingCase cases[] = {
        {"12", 12},
        {"  7", 7},
        {"\t-5", -5},
        {"12abc", 12},
        {"abc", 0},
        {"", 0},
        {"2.5", 2},
        {"3.5", 4},
        {"-2.5", -2},
        {"-3.5", -4},
        {"2.51", 3},
        {"2.4999", 2},
        {"0.5", 0},
        {"1.5", 2},
        {".5", 0},
        {"+8", 8},
        {"-", 0},
        {"1 2", 1},
        {"007", 7},
        {"12.5abc", 12},
        {"9223372036854775807", INT64_MAX},
        {"99999999999999999999", std::nullopt},
        {"-9223372036854775808", INT64_MIN},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(LeadingNumber(c.text), c.value) << "text '" << c.text << "'";
    }
}

TEST(ReadNumberAs, FailsOutsideTheTargetWidth) {
    EXPECT_EQ(ReadNumberAs<std::uint8_t>("255"), 255);
    EXPECT_EQ(ReadNumberAs<std::uint8_t>("256"), std::nullopt);
    EXPECT_EQ(ReadNumberAs<std::uint8_t>("-1"), std::nullopt);
    EXPECT_EQ(ReadNumberAs<std::uint8_t>("255.5"), std::nullopt);  // rounds to 256
    EXPECT_EQ(ReadNumberAs<std::int16_t>("-32768"), -32768);
    EXPECT_EQ(ReadNumberAs<std::int16_t>("32768"), std::nullopt);
    EXPECT_EQ(ReadNumberAs<std::int32_t>("2147483648"), std::nullopt);
    // The 9 is a marker: 70000 does not fit 16 bits, so the read reports false and must leave the
    // old value, while "x" counts as a successful read of 0 and overwrites it.
    std::int16_t field = 9;
    EXPECT_FALSE(ReadNumberInto("70000", field));
    EXPECT_EQ(field, 9);
    EXPECT_TRUE(ReadNumberInto("x", field));
    EXPECT_EQ(field, 0);
}

TEST(StrictNumber, WholeTextMustBeANumber) {
    EXPECT_EQ(StrictNumber(" 12 "), 12);
    EXPECT_EQ(StrictNumber("12abc"), std::nullopt);
    EXPECT_EQ(StrictNumber("abc"), std::nullopt);
    EXPECT_EQ(StrictNumber(""), std::nullopt);
    // A fraction is accepted as a number and rounded as in the lenient reader: 4.5 goes to the
    // even 4.
    EXPECT_EQ(StrictNumber("4.5"), 4);
}

TEST(LeadingReal, KeepsTheFraction) {
    EXPECT_DOUBLE_EQ(LeadingReal(" 0.25x"), 0.25);
    EXPECT_DOUBLE_EQ(LeadingReal("abc"), 0.0);
    EXPECT_DOUBLE_EQ(LeadingReal("-1.5"), -1.5);
}

TEST(FixedText, KeepsTheFirstCharactersAndReadsTrimmed) {
    FixedText<20> name(std::string(25, 'a'));
    EXPECT_EQ(name.Trimmed(), std::string(20, 'a'));
    name = "  Bob ";
    EXPECT_EQ(name.Trimmed(), "Bob");
    // The padded form keeps the full width of 20, though only the 3 letters of "Bob" come back
    // trimmed.
    EXPECT_EQ(name.Padded().size(), 20u);
    EXPECT_FALSE(name.IsBlank());
    name = "";
    EXPECT_TRUE(name.IsBlank());
    EXPECT_EQ(name.Trimmed(), "");
}

}  // namespace
