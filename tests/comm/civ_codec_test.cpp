/*
 * Checks the pure conversions between numbers and radio bytes, then the frames built around them.
 * Frequencies travel as five BCD bytes with the lowest pair first, levels as two with the highest
 * first, and scope spans as half spans in the frequency layout. The cases also fix what happens to
 * input outside the normal range, which differs by function: some wrap, some cap, some fall back
 * and one returns nothing.
 */
#include "civ_test_support.h"
#include "comm/civ_codec.h"
#include "comm/civ_frame.h"

#include <gtest/gtest.h>

namespace tavirex {
namespace {

using test::hex;

// Copies into a vector because std::span has no == for EXPECT_EQ to use.
std::vector<std::uint8_t> as_vector(std::span<const std::uint8_t> bytes) {
    return {bytes.begin(), bytes.end()};
}

// Ten digits fit: 10,000,000,000 has eleven, loses the top one and encodes as zero instead of
// failing.
TEST(FrequencyCodec, EncodesLeastSignificantPairFirst) {
    const std::vector<std::pair<std::uint64_t, std::string>> cases{
        {14'074'000, "00 40 07 14 00"},     {74'800'000, "00 00 80 74 00"},
        {145'500'000, "00 00 50 45 01"},    {0, "00 00 00 00 00"},
        {10'000'000'000, "00 00 00 00 00"}, {9'999'999'999, "99 99 99 99 99"},
        {1'296'000'123, "23 01 00 96 12"},
    };
    for (const auto& [hz, field] : cases)
        EXPECT_EQ(as_vector(frequency_to_bcd(hz)), hex(field)) << hz;
}

// Each byte is worth high nibble * 10 + low nibble without a check, so FF gives 15 * 10 + 15 =
// 165.
TEST(FrequencyCodec, DecodesFieldsIncludingNonDecimalNibbles) {
    const std::vector<std::pair<std::string, std::uint64_t>> cases{
        {"00 40 07 14 00", 14'074'000},    {"00 00 50 45 01", 145'500'000},
        {"99 99 99 99 99", 9'999'999'999}, {"0A 00 00 00 00", 10}, // a nibble above 9 keeps its value
        {"FF 00 00 00 00", 165},
    };
    for (const auto& [field, hz] : cases) {
        const auto bytes = hex(field);
        EXPECT_EQ(bcd_to_frequency(std::span<const std::uint8_t, 5>(bytes.data(), 5)), hz) << field;
    }
}

// The last sample is above 4,294,967,295, so 32-bit arithmetic in either direction would fail
// here.
TEST(FrequencyCodec, RoundTripsEveryTenDigitValue) {
    for (std::uint64_t hz :
         {1ULL, 30'000ULL, 7'100'000ULL, 470'000'000ULL, 1'300'000'000ULL, 9'876'543'210ULL}) {
        const auto field = frequency_to_bcd(hz);
        EXPECT_EQ(bcd_to_frequency(field), hz);
    }
}

TEST(LevelCodec, EncodesHundredsThenTensAndUnits) {
    const std::vector<std::pair<int, std::string>> cases{{0, "00 00"},   {60, "00 60"}, {128, "01 28"},
                                                         {255, "02 55"}, {9, "00 09"},  {100, "01 00"}};
    // The table holds int so that a failure prints a number; a uint8_t would print as a character.
    for (const auto& [level, field] : cases)
        EXPECT_EQ(as_vector(level_to_bcd(static_cast<std::uint8_t>(level))), hex(field)) << level;
}

TEST(LevelCodec, ReadsBackOneOrMoreBytes) {
    const std::vector<std::pair<std::string, int>> cases{
        {"01 28", 128},
        {"02 55", 255},
        {"02 56", 255},
        {"01 00 00", 255},
        {"99", 99},
        {"FF", 165},
        {"00 00", 0},
        {"28", 28},
        {"00 00 42", 42},
        {"A5", 105}, // one byte: its worth, with no limit
        // Several bytes add up in 32 bits, wrapping before the cap: 4,294,967,296 and 4,294,967,300.
        {"42 94 96 72 96", 0},
        {"42 94 96 73 00", 4},
        {"42 94 96 72 95", 255},
    };
    for (const auto& [bytes, level] : cases)
        EXPECT_EQ(bcd_to_level(hex(bytes)), level) << bytes;
    // No bytes and level 0 look alike, so a caller that must tell them apart has to check the
    // length itself.
    EXPECT_EQ(bcd_to_level({}), 0);
}

// Spans outside the table, 0 included, give 5,000. That is also the true half of 10,000, so the
// result does not reveal an unknown span.
TEST(SpanTables, ForwardTableFallsBackToFiveKilohertz) {
    const std::vector<std::pair<std::uint32_t, std::uint32_t>> cases{
        {5'000, 2'500},     {20'000, 10'000},     {50'000, 25'000}, {100'000, 50'000}, {200'000, 100'000},
        {500'000, 250'000}, {1'000'000, 500'000}, {10'000, 5'000},  {12'345, 5'000},   {0, 5'000},
    };
    for (const auto& [span, half] : cases)
        EXPECT_EQ(span_to_half_span(span), half) << span;
}

// Unlike the forward table this one can refuse: 3,000 gives nothing, not 6,000.
TEST(SpanTables, ReverseTableKnowsOnlyTheRadioSpans) {
    for (std::uint32_t half : {2'500u, 5'000u, 10'000u, 25'000u, 50'000u, 100'000u, 250'000u, 500'000u})
        EXPECT_EQ(half_span_to_span(half), half * 2);
    EXPECT_EQ(half_span_to_span(3'000), std::nullopt);
    EXPECT_EQ(half_span_to_span(0), std::nullopt);
}

// The first and last bytes do not count: in 99 50 02 00 00 the value is 50 * 100 + 2 * 10,000 =
// 25,000.
TEST(SpanTables, HalfSpanFieldIgnoresOuterDigits) {
    const std::vector<std::pair<std::string, std::uint32_t>> cases{{"99 50 02 00 00", 25'000},
                                                                   {"00 50 02 00 00", 25'000},
                                                                   {"00 00 50 00 99", 500'000},
                                                                   {"00 25 00 00 00", 2'500}};
    for (const auto& [field, half] : cases) {
        const auto bytes = hex(field);
        EXPECT_EQ(half_span_from_field(std::span<const std::uint8_t, 5>(bytes.data(), 5)), half) << field;
    }
}

// The arguments are radio address, command, optional sub-command and data. Without a sub-command
// no byte is written for it, so the data follows the command directly.
TEST(CivFrame, BuildsFramesFromTheController) {
    EXPECT_EQ(build_civ_frame(0x94, 0x03, std::nullopt), hex("FE FE 94 E0 03 FD"));
    EXPECT_EQ(build_civ_frame(0x94, 0x14, 0x01, hex("01 28")), hex("FE FE 94 E0 14 01 01 28 FD"));
    EXPECT_EQ(build_civ_frame(0xA2, 0x05, std::nullopt, hex("00 40 07 14 00")),
              hex("FE FE A2 E0 05 00 40 07 14 00 FD"));
}

TEST(CivFrame, FixedFrames) {
    EXPECT_EQ(frequency_query_frame(0x94), hex("FE FE 94 E0 03 FD"));
    EXPECT_EQ(power_off_frame(0x88), hex("FE FE 88 E0 18 00 FD"));

    const auto block = power_on_block(0x94);
    // 150 bytes of FE and a seven-byte frame. A shorter block must end the test, because the
    // iterators below step 150 bytes in.
    ASSERT_EQ(block.size(), 157u);
    EXPECT_EQ(std::vector<std::uint8_t>(block.begin(), block.begin() + 150),
              std::vector<std::uint8_t>(150, 0xFE));
    EXPECT_EQ(std::vector<std::uint8_t>(block.begin() + 150, block.end()), hex("FE FE 94 E0 18 01 FD"));
    EXPECT_EQ(wake_up_preamble(), std::vector<std::uint8_t>(150, 0xFE));
}

} // namespace
} // namespace tavirex
