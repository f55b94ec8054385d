/*
 * Checks the arithmetic behind the scope window with plain numbers, with no window or radio state.
 * One part turns a pointer position into a fraction of the width, the fraction into a frequency
 * and the frequency into text. The other turns amplitude bytes into colours, points and dashes.
 */
#include "gui/windows/scope/scope_view.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace tavirex {
namespace {

TEST(ScopeSpans, EightEntriesAndTheirTexts) {
    ASSERT_EQ(kScopeSpanChoices.size(), 8u);
    // The text gives half the span on each side of the centre: 5,000 Hz reads ±2.5 kHz. A span
    // outside the list has no text, and scope_span_label then falls back to the full width without
    // a sign.
    EXPECT_EQ(scope_span_text(5'000), "±2.5 kHz");
    EXPECT_EQ(scope_span_text(50'000), "±25 kHz");
    EXPECT_EQ(scope_span_text(1'000'000), "±500 kHz");
    EXPECT_FALSE(scope_span_text(12'345));
    EXPECT_EQ(scope_span_label(10'000), "±5.0 kHz");
    EXPECT_EQ(scope_span_label(12'500), "12.5 kHz"); // a hand-edited span still reads sensibly
}

TEST(ScopeFrequency, FractionToFrequencyRoundsToTheSpansStep) {
    struct Case {
        std::uint32_t span;
        float fraction;
        double expected;
    };
    // The result is centre + (fraction − 0.5) × span, rounded to a step. For 50 kHz at 0.75 that
    // is 14,074,000 + 12,500 = 14,086,500.
    const Case cases[] = {
        {50'000, 0.75f, 14'086'500}, {100'000, 0.75f, 14'099'000}, {50'000, 0.5f, 14'074'000},
        {50'000, 0.0f, 14'049'000},  {5'000, 0.52f, 14'074'100},   {1'000'000, 1.0f, 14'574'000},
    };
    for (const Case& c : cases)
        EXPECT_EQ(scope_frequency_at(14'074'000, c.span, c.fraction), c.expected)
            << c.span << " " << c.fraction;
    // Halves go away from zero.
    EXPECT_EQ(scope_frequency_at(14'074'050, 50'000, 0.5f), 14'074'100);
    // A wide span at the bottom of the range goes below zero; the setter clamps it.
    EXPECT_LT(scope_frequency_at(100'000, 1'000'000, 0.0f), 0);
}

TEST(ScopeFrequency, TuningValueTruncatesAndSaturates) {
    EXPECT_EQ(scope_tuning_hz(14'086'500.9), 14'086'500);
    EXPECT_EQ(scope_tuning_hz(-400'000.0), -400'000);
    // Converting NaN or an out-of-range double to an integer is undefined in C++, so these inputs
    // need results of their own.
    EXPECT_EQ(scope_tuning_hz(std::nan("")), 0);
    EXPECT_EQ(scope_tuning_hz(1e300), std::numeric_limits<std::int64_t>::max());
    EXPECT_EQ(scope_tuning_hz(-1e300), std::numeric_limits<std::int64_t>::min());
}

TEST(ScopeFrequency, TextsFollowTheSpan) {
    // The narrower span shows four decimals, enough for 100 Hz, and the wider one three.
    EXPECT_EQ(scope_mhz_text(14'074'000, 50'000), "14.0740 MHz");
    EXPECT_EQ(scope_mhz_text(14'074'000, 100'000), "14.074 MHz");
    EXPECT_EQ(scope_cursor_label("H", "C", "K", std::nullopt, 50'000), "H - K");
    EXPECT_EQ(scope_cursor_label("H", "C", "K", 14'086'500.0, 50'000), "H - C : 14.0865 MHz (K)");
}

TEST(ScopeFrequency, PointerFraction) {
    // (150 − 100) / 200 = 0.25. Pointers outside are held to 0 and 1, and a zero width gives the
    // middle instead of a division by zero.
    EXPECT_FLOAT_EQ(scope_fraction(150, 100, 200), 0.25f);
    EXPECT_FLOAT_EQ(scope_fraction(50, 100, 200), 0.0f);
    EXPECT_FLOAT_EQ(scope_fraction(400, 100, 200), 1.0f);
    EXPECT_FLOAT_EQ(scope_fraction(150, 100, 0), 0.5f);
    EXPECT_TRUE(scope_text_right_of_cursor(0.75f));
    EXPECT_FALSE(scope_text_right_of_cursor(0.76f));
}

TEST(ScopeTrace, SegmentColours) {
    struct Case {
        std::uint32_t amplitude;
        Rgba expected;
    };
    // Green holds up to 24 and red from 104, with yellow halfway at 64. Amplitude 32 is a fifth of
    // the way from green to yellow: red 0.2 × 255 = 51, green 220 + 0.2 × 14 ≈ 223, blue 80 − 0.2
    // × 80 = 64.
    const Case cases[] = {
        {0, {0, 220, 80, 255}},   {24, {0, 220, 80, 255}},
        {64, {255, 234, 0, 255}}, // yellow, a hair past the middle in single precision
        {32, {51, 223, 64, 255}}, {104, {255, 30, 0, 255}},
        {255, {255, 30, 0, 255}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(scope_trace_colour(c.amplitude), c.expected) << c.amplitude;
    const std::uint8_t pair[] = {24, 25};
    EXPECT_EQ(scope_segment_amplitude(pair, 0), 24u);
}

TEST(ScopeTrace, PointsSpanTheWidthLessOneStepAndClipAtFullScale) {
    const std::uint8_t line[] = {0, 80, 160, 200};
    // Four bytes over a width of 400 lie 100 apart, from 10 to 310. Height is byte / 160 × 80
    // above the bottom, so 80 lands at 90 − 40 = 50.
    const auto points = scope_trace_points(line, 10, 90, 400, 80);
    ASSERT_EQ(points.size(), 4u);
    EXPECT_FLOAT_EQ(points[0].x, 10);
    EXPECT_FLOAT_EQ(points[3].x, 310); // one step short of the right edge
    EXPECT_FLOAT_EQ(points[0].y, 90);  // a zero byte lies on the bottom edge
    EXPECT_FLOAT_EQ(points[1].y, 50);
    EXPECT_FLOAT_EQ(points[2].y, 10);
    EXPECT_FLOAT_EQ(points[3].y, 10); // 200 is drawn like 160
    EXPECT_TRUE(scope_trace_points({}, 0, 0, 10, 10).empty());
}

TEST(ScopeTrace, DashesAreCutAtTheBottom) {
    // Dashes of 3 start every 6, at 0, 6 and 12; the last would end at 15 and is cut at 14. A step
    // of 0 would never advance, so it yields no dashes.
    const auto dashes = scope_dashes(0, 14, 3, 6);
    ASSERT_EQ(dashes.size(), 3u);
    EXPECT_FLOAT_EQ(dashes[2].top, 12);
    EXPECT_FLOAT_EQ(dashes[2].bottom, 14);
    EXPECT_TRUE(scope_dashes(0, 10, 3, 0).empty());
}

} // namespace
} // namespace tavirex
