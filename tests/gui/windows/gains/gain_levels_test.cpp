/*
 * Checks the arithmetic behind a gain slider: pointer position to level, level to percent text,
 * and level to handle shape, including bars without width.
 */
#include "gui/windows/gains/gain_levels.h"

#include <cmath>
#include <gtest/gtest.h>

namespace tavirex {
namespace {

TEST(LevelAtPointerTest, JumpsToThePointerAndStopsAtTheEnds) {
    struct Case {
        float x;
        std::uint8_t level;
    };
    // A bar from x = 10, 300 points wide.
    for (const Case& c : {Case{10, 0}, Case{310, 255}, Case{160, 128}, Case{-50, 0}, Case{900, 255},
                          Case{10 + 300 * 60.0f / 255, 60}, Case{10.5f, 0}, Case{309.5f, 255}}) {
        // Levels are rounded and then held to 0..255: x = 160 is 150 of 300 points, 127.5, giving
        // 128; x = 10.5 gives 0.425, so 0.
        const auto level = level_at_pointer(c.x, 10, 300);
        ASSERT_TRUE(level) << c.x;
        EXPECT_EQ(*level, c.level) << c.x;
    }
}

TEST(LevelAtPointerTest, ABarWithoutWidthGivesNoLevel) {
    EXPECT_FALSE(level_at_pointer(5, 5, 0));
    EXPECT_FALSE(level_at_pointer(5, 5, -3));
    EXPECT_FALSE(level_at_pointer(NAN, 5, 100));
}

TEST(LevelPercentTest, RoundsToWholePercents) {
    struct Case {
        std::uint8_t level;
        const char* text;
    };
    // Level 2 is 0.78 % and shows as 1 %; 254 is 99.6 % and already shows as 100 %.
    for (const Case& c : {Case{0, "0 %"}, Case{255, "100 %"}, Case{128, "50 %"}, Case{60, "24 %"},
                          Case{1, "0 %"}, Case{2, "1 %"}, Case{254, "100 %"}})
        EXPECT_EQ(format_level_percent(c.level), c.text) << int(c.level);
}

TEST(SliderHandleTest, StandsAtTheLevelWithinTheBarsEnds) {
    // At 255 points wide, one level is one point. Level 100 stands at x = 110 with a body 4 points
    // to either side, 106 to 114; at the ends the body is cut 2 points beyond the bar, hence 8 and
    // 267.
    const RectF bar{10, 20, 265, 34}; // 255 wide
    const auto empty = slider_handle(bar, 0);
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->body, (RectF{8, 18, 14, 36}));
    EXPECT_EQ(empty->notch, (LineF{{10, 19}, {10, 35}}));

    const auto full = slider_handle(bar, 255);
    ASSERT_TRUE(full);
    EXPECT_EQ(full->body, (RectF{261, 18, 267, 36}));

    const auto middle = slider_handle(bar, 100);
    ASSERT_TRUE(middle);
    EXPECT_EQ(middle->body, (RectF{106, 18, 114, 36}));
    EXPECT_FLOAT_EQ(level_fill_width(255, 100), 100);
}

TEST(SliderHandleTest, IsLeftOutOnlyForALevelWithoutWidth) {
    const RectF flat{10, 20, 10, 34};
    EXPECT_FALSE(slider_handle(flat, 40));
    EXPECT_TRUE(slider_handle(flat, 0));
}

} // namespace
} // namespace tavirex
