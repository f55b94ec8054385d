/*
 * Checks the arithmetic of the segmented meter bar and the widths in the reception layout. A bar
 * has 60 segments: the raw value and the full scale decide how many are lit, and a segment's index
 * decides its colour zone and place. The layout tests follow the inner width and the label width
 * through to the button widths.
 */
#include "gui/widgets/meter_scale.h"
#include "gui/windows/reception/reception_layout.h"

#include <gtest/gtest.h>

namespace tavirex {
namespace {

TEST(MeterScale, LitSegmentsFollowTheShareOfFullScale) {
    struct Case {
        std::uint8_t raw;
        float full_scale;
        int lit;
    };
    // Raw 146 of 241 comes to 36.3 segments and lights 36, while 147 comes to 36.6 and lights 37.
    // Values above full scale stop at 60. With a full scale of zero, raw 0 lights none and raw 5
    // lights the whole bar, so the division needs a guard.
    for (const Case& c :
         {Case{0, 241, 0}, Case{241, 241, 60}, Case{255, 241, 60}, Case{120, 241, 30}, Case{146, 241, 36},
          Case{147, 241, 37}, Case{63, 120, 31}, Case{120, 120, 60}, Case{0, 0, 0}, Case{5, 0, 60}})
        EXPECT_EQ(lit_segment_count(c.raw, c.full_scale), c.lit)
            << "raw " << static_cast<int>(c.raw) << " of " << c.full_scale;
}

TEST(MeterScale, SegmentsHaveThreeColourZones) {
    // The indexes sit at the zone edges: green up to 35, gold from 36 to 49, red from 50.
    EXPECT_EQ(segment_colour(0, true), (Rgba8{0, 230, 118, 255}));
    EXPECT_EQ(segment_colour(35, false), (Rgba8{10, 45, 25, 255}));
    EXPECT_EQ(segment_colour(36, true), (Rgba8{255, 215, 0, 255}));
    EXPECT_EQ(segment_colour(49, false), (Rgba8{55, 45, 10, 255}));
    EXPECT_EQ(segment_colour(50, true), (Rgba8{255, 40, 40, 255}));
    EXPECT_EQ(segment_colour(59, false), (Rgba8{55, 15, 15, 255}));
}

TEST(MeterScale, SegmentsFillTheBarWithOnePointGaps) {
    // 60 segments of 4 points and 61 gaps of 1, counting both ends, make 301. Each segment
    // therefore starts 5 points after the one before.
    const RectF bar{10, 20, 10 + 301, 34}; // 301 wide: segments of 4 points
    EXPECT_EQ(segment_rect(bar, 0), (RectF{11, 22, 15, 32}));
    EXPECT_EQ(segment_rect(bar, 1), (RectF{16, 22, 20, 32}));
    const RectF last = segment_rect(bar, 59);
    EXPECT_FLOAT_EQ(last.x1, bar.x1 - 1);
}

TEST(MeterScale, SMeterColourRunsFromGreenThroughGoldToRed) {
    EXPECT_EQ(s_meter_colour(0), (Rgba8{0, 230, 118, 255}));
    // Raw 120 is just short of the midpoint 120.5, so red reaches 255 * 120 / 120.5, about 253.9,
    // and is cut to 253.
    EXPECT_EQ(s_meter_colour(120), (Rgba8{253, 215, 0, 255}));
    EXPECT_EQ(s_meter_colour(241), (Rgba8{255, 0, 40, 255}));
    EXPECT_EQ(s_meter_colour(255), (Rgba8{255, 0, 40, 255}));
}

TEST(ReceptionLayout, ButtonWidthsFollowTheInnerWidth) {
    // Three selector buttons share what remains after the 54-point label column and 18 points of
    // spacing: (300 - 54 - 18) / 3 = 76. At 102 the result is exactly 10, which is also the lower
    // bound.
    EXPECT_FLOAT_EQ(selector_button_width(300), 76);
    EXPECT_FLOAT_EQ(switch_button_width(300), 145);
    EXPECT_FLOAT_EQ(selector_button_width(102), 10);
    EXPECT_FLOAT_EQ(selector_button_width(40), 10);
    EXPECT_FLOAT_EQ(switch_button_width(40), 15);
    EXPECT_LT(switch_button_width(0), 0); // no lower bound; the button itself keeps one point
}

// The label column is 54 points unless a label needs more ("Vorverstärker:"); the buttons share the rest.
TEST(ReceptionLayout, TheLabelColumnGrowsForALongLabel) {
    EXPECT_FLOAT_EQ(reception_label_width(30), 54);
    EXPECT_FLOAT_EQ(reception_label_width(50), 54);
    // The column is the label's width plus 4, but at least 54. The wider column takes its points
    // from the buttons: (300 - 96 - 18) / 3 = 62.
    EXPECT_FLOAT_EQ(reception_label_width(92), 96);
    EXPECT_FLOAT_EQ(selector_button_width(300, 96), 62);
}

} // namespace
} // namespace tavirex
