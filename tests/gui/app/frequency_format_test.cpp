/*
 * Pins the three text forms of a frequency given in hertz: dotted groups, a digit string with its
 * dot positions, and megahertz with three decimals. The functions are checked from their arguments
 * alone, so the tests share no state and can run in any order.
 */
#include "gui/app/frequency_format.h"

#include <gtest/gtest.h>
#include <vector>

namespace tavirex {
namespace {

struct FormatCase {
    std::uint64_t hz;
    const char* dotted;
};

TEST(FormatFrequency, GroupsDigitsByWidth) {
    const std::vector<FormatCase> cases = {
        {0, "00.000.000"},
        {7'074'000, "07.074.000"},
        {14'074'000, "14.074.000"},
        {99'999'999, "99.999.999"},
        {100'000'000, "100.000.000"},
        {144'300'000, "144.300.000"},
        {999'999'999, "999.999.999"},
        {1'000'000'000, "1.000.000.000"},
        {1'296'200'000, "1.296.200.000"},
        {12'345'678'901, "1.234.567.8901"}, // extra digits follow the last dot
    };
    for (const auto& c : cases)
        EXPECT_EQ(format_frequency(c.hz), c.dotted) << c.hz;
}

TEST(FrequencyDigits, GivesDigitStringAndDotPositions) {
    const auto eight = frequency_digits(7'074'000);
    EXPECT_EQ(eight.digits, "07074000");
    EXPECT_EQ(eight.dot_count, 2u);
    // Positions are indexes into the digit string, counted from the left. Eight digits split as
    // 07|074|000, with dots before 2 and 5; the ten digits below split as 1|296|200|000, with dots
    // before 1, 4 and 7.
    EXPECT_TRUE(eight.dot_before(2));
    EXPECT_TRUE(eight.dot_before(5));
    EXPECT_FALSE(eight.dot_before(0));

    const auto nine = frequency_digits(144'300'000);
    EXPECT_EQ(nine.digits, "144300000");
    EXPECT_TRUE(nine.dot_before(3));
    EXPECT_TRUE(nine.dot_before(6));

    const auto ten = frequency_digits(1'296'200'000);
    EXPECT_EQ(ten.digits, "1296200000");
    EXPECT_EQ(ten.dot_count, 3u);
    for (std::size_t p : {1u, 4u, 7u})
        EXPECT_TRUE(ten.dot_before(p)) << p;

    // The largest stored value still lays out (tune_to_memory stores frequencies unclamped).
    EXPECT_EQ(frequency_digits(UINT64_MAX).digits, "18446744073709551615");
}

TEST(MhzText, ThreeRoundedDecimalsAtLeastTheWidth) {
    EXPECT_EQ(mhz_text(7'100'000), "07.100");
    EXPECT_EQ(mhz_text(145'500'000), "145.500");
    EXPECT_EQ(mhz_text(0), "00.000");
    EXPECT_EQ(mhz_text(1'296'000'000), "1296.000");
    EXPECT_EQ(mhz_text(14'234'600), "14.235");
    EXPECT_EQ(mhz_text(14'234'400), "14.234");
    // The width counts the dot and the decimals: 7 pads 7.074 to 007.074. It is a minimum, so
    // 1296.200 keeps its eight characters.
    EXPECT_EQ(mhz_text(7'074'000, 7), "007.074");
    EXPECT_EQ(mhz_text(1'296'200'000, 7), "1296.200");
}

} // namespace
} // namespace tavirex
