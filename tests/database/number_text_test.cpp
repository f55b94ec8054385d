/*
 * Pins down the text-to-number parsers, the saturating arithmetic and the UTF-8 checks, mainly
 * through tables of accepted and refused texts. The parsers take the whole text or nothing:
 * blanks, hexadecimal and trailing characters give an empty result. Out-of-range values differ by
 * parser: integers are refused, decimals go to zero or infinity, and scaled decimals stop at the
 * uint64 maximum.
 */
#include "database/number_text.h"
#include "platform/utf8.h"

#include <cmath>
#include <cstdint>
#include <gtest/gtest.h>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace tavirex {
namespace {

TEST(ParseInteger, FollowsTheStrictGrammar) {
    struct Case {
        const char* text;
        std::optional<std::uint8_t> expected;
    };
    // One leading plus and leading zeros are allowed. For an unsigned type a minus is refused even
    // in "-0", whose value would fit.
    const std::vector<Case> cases = {
        {"60", 60},
        {"+60", 60},
        {"0", 0},
        {"255", 255},
        {"007", 7},
        {"256", std::nullopt},
        {"-1", std::nullopt},
        {"-0", std::nullopt},
        {" 60", std::nullopt},
        {"60 ", std::nullopt},
        {"", std::nullopt},
        {"+", std::nullopt},
        {"++6", std::nullopt},
        {"+-6", std::nullopt},
        {"0x10", std::nullopt},
        {"6e1", std::nullopt},
        {"6.0", std::nullopt},
        {"six", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(parse_integer<std::uint8_t>(c.text), c.expected) << '"' << c.text << '"';
    EXPECT_EQ(parse_integer<std::uint64_t>("18446744073709551615"),
              std::numeric_limits<std::uint64_t>::max());
    // One more than the maximum is refused, not clamped to it.
    EXPECT_EQ(parse_integer<std::uint64_t>("18446744073709551616"), std::nullopt);
    // The magnitude is one more than the largest int64, so reading the digits as a positive number
    // and negating it would overflow.
    EXPECT_EQ(parse_integer<std::int64_t>("-9223372036854775808"), std::numeric_limits<std::int64_t>::min());
    EXPECT_EQ(parse_integer<std::int64_t>("+-5"), std::nullopt);
    EXPECT_EQ(parse_integer<std::int64_t>("-"), std::nullopt);
    EXPECT_EQ(parse_integer<std::int32_t>("-17"), -17);
}

TEST(ParseDecimal, AcceptsTheDecimalGrammarOnly) {
    struct Case {
        const char* text;
        std::optional<float> expected; // NaN written as such
    };
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Digits may be missing on one side of the point but not on both, and an exponent needs at
    // least one digit. inf, infinity and nan match in either case. The C forms "0x1p3" and
    // "nan(1)", which strtof accepts, are refused.
    const std::vector<Case> cases = {
        {"460", 460.0f},
        {"460.0", 460.0f},
        {"4.6e2", 460.0f},
        {"4.6E+2", 460.0f},
        {"+1", 1.0f},
        {"-20", -20.0f},
        {"1.", 1.0f},
        {".5", 0.5f},
        {"0.1", 0.1f},
        {"1e-50", 0.0f},
        {"1e50", inf},
        {"-1e50", -inf},
        {"inf", inf},
        {"-Infinity", -inf},
        {"INF", inf},
        {"nan", nan},
        {"NaN", nan},
        {"-nAn", nan},
        {"", std::nullopt},
        {".", std::nullopt},
        {"e5", std::nullopt},
        {"1e", std::nullopt},
        {"1e+", std::nullopt},
        {" 1", std::nullopt},
        {"1 ", std::nullopt},
        {"0x1p3", std::nullopt},
        {"1,5", std::nullopt},
        {"--1", std::nullopt},
        {"infinit", std::nullopt},
        {"nan(1)", std::nullopt},
        {"1f", std::nullopt},
        {"+", std::nullopt},
    };
    for (const auto& c : cases) {
        const auto parsed = parse_decimal_float(c.text);
        // Stops the test on a mismatch, because the lines below dereference both values.
        ASSERT_EQ(parsed.has_value(), c.expected.has_value()) << '"' << c.text << '"';
        if (!parsed) continue;
        // NaN is not equal to itself, so EXPECT_EQ could never pass for it.
        if (std::isnan(*c.expected))
            EXPECT_TRUE(std::isnan(*parsed)) << c.text;
        else
            EXPECT_EQ(*parsed, *c.expected) << c.text;
    }
    EXPECT_EQ(parse_decimal_double("9410.5"), 9410.5);
    EXPECT_EQ(parse_decimal_double("1e400"), std::numeric_limits<double>::infinity());
    EXPECT_EQ(parse_decimal_double("0.000000000000000000000000000001e-400"), 0.0);
    // The exponent is too long for a 64-bit integer, and the result must still be infinity, not a
    // refusal.
    EXPECT_EQ(parse_decimal_double("1e99999999999999999999999"), std::numeric_limits<double>::infinity());
}

TEST(ParseScaledDecimal, ComputesOnTheDigits) {
    // The expected value is the text times ten to the given power, cut to a whole number:
    // "7074e-3" with power 6 is 7.074 times 1000000, or 7074000.
    struct Case {
        const char* text;
        int power;
        std::optional<std::uint64_t> value;
    };
    constexpr auto kMax = std::numeric_limits<std::uint64_t>::max();
    // The row ending in 551615 gives exactly the uint64 maximum, which needs all 64 bits; a double
    // has 53, so going through one would lose the last digits. "1e13" becomes 10^19 and still
    // fits, while "1e14" becomes 10^20 and is clamped. A minus is accepted only when the result is
    // zero, so "-0.0000001" passes and "-5" does not.
    const Case cases[] = {
        {"64.28584", 6, 64285840},
        {"0.256229", 6, 256229},
        {"64.2858409", 6, 64285840}, // truncated toward zero
        {"+7.1", 6, 7100000},
        {"1e1", 6, 10000000},
        {"7074e-3", 6, 7074000},
        {".5", 6, 500000},
        {"5.", 6, 5000000},
        {"007.074000", 6, 7074000},
        {"-0", 6, 0},
        {"-0.0000001", 6, 0},
        {"18446744073709.551615", 6, kMax},
        {"18446744073709.551616", 6, kMax},
        {"1e13", 6, 10'000'000'000'000'000'000u},
        {"1e14", 6, kMax},
        {"1e999999999999", 6, kMax},
        {"1e-999999999999", 6, 0},
        {"9410.5", 3, 9410500},
        {"-5", 6, std::nullopt},
        {"", 6, std::nullopt},
        {"nan", 6, std::nullopt},
        {"inf", 6, std::nullopt},
        {" 7", 6, std::nullopt},
        {"7.0.1", 6, std::nullopt},
        {"e5", 6, std::nullopt},
        {"0x10", 6, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(parse_scaled_decimal(c.text, c.power), c.value) << c.text;
}

TEST(SaturatingArithmetic, NeverLeavesTheRange) {
    const std::uint64_t max = std::numeric_limits<std::uint64_t>::max();
    // Plain unsigned arithmetic would wrap round to 3 here, and to max - 1 in the subtraction
    // below.
    EXPECT_EQ(saturating_add(max - 1, 5), max);
    EXPECT_EQ(saturating_sub(3, 5), 0u);
}

TEST(Utf8, RefusesMalformedBytes) {
    // Holds sequences of one, two, three and four bytes.
    EXPECT_TRUE(is_valid_utf8("Slot M\xC3\xA9moire \xE2\x9C\x88\xEF\xB8\x8F \xF0\x9F\x93\xBB"));
    EXPECT_FALSE(is_valid_utf8("\xFF"));
    EXPECT_FALSE(is_valid_utf8("\xC3"));             // cut short
    EXPECT_FALSE(is_valid_utf8("\xC0\xAF"));         // overlong
    EXPECT_FALSE(is_valid_utf8("\xED\xA0\x80"));     // surrogate
    EXPECT_FALSE(is_valid_utf8("\xF4\x90\x80\x80")); // above U+10FFFF
    // Besides ASCII blanks, the no-break space U+00A0 and the ideographic space U+3000 count as
    // blank.
    EXPECT_TRUE(is_blank_text(" \t\r\n\xC2\xA0\xE3\x80\x80"));
    EXPECT_FALSE(is_blank_text(" x "));
    // Malformed text counts as not blank.
    EXPECT_FALSE(is_blank_text("\xFF"));
}

} // namespace
} // namespace tavirex
