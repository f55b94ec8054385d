/*
 * Checks the path from a scope byte to a colour: the byte becomes a level through threshold and
 * contrast, and the palette turns the level into an opaque colour. The level is (byte - threshold)
 * * contrast / 160, held within 0 and 1. A table of 256 colours stores the results for one group
 * of settings and can tell whether it still fits them. Known colours, palette stops, broken
 * settings and the table are tested in turn.
 */
#include "gui/app/rgba_print.h"
#include "gui/app/waterfall_palette.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <tuple>

namespace tavirex {
namespace {

struct ColorCase {
    std::uint8_t palette;
    float offset;
    std::uint8_t value;
    Rgba expected;
};

// With threshold 25, byte 105 gives 80 / 160 = 0.5 and byte 185 gives 160 / 160 = 1, so 255 has
// the same colour as 185. Bytes at or below the threshold give level 0.
TEST(WaterfallPaletteTest, ColoursOfKnownBytes) {
    const ColorCase cases[] = {
        // threshold 25, contrast 1, Rainbow
        {0, 25, 25, {0, 0, 0, 255}},
        {0, 25, 0, {0, 0, 0, 255}},
        {0, 25, 105, {0, 200, 164, 255}},
        {0, 25, 185, {255, 0, 0, 255}},
        {0, 25, 255, {255, 0, 0, 255}},
        // threshold 0, byte 128 (level 0.8)
        {0, 0, 128, {255, 255, 0, 255}},
        {1, 0, 128, {125, 207, 85, 255}},
        {2, 0, 128, {115, 192, 214, 255}},
        {3, 0, 128, {221, 85, 70, 255}},
        {4, 0, 128, {221, 80, 41, 255}},
        {5, 0, 128, {240, 114, 82, 255}},
        {6, 0, 128, {204, 204, 204, 255}},
        // threshold 0, byte 0 (level 0)
        {0, 0, 0, {0, 0, 0, 255}},
        {1, 0, 0, {68, 1, 84, 255}},
        {2, 0, 0, {0, 0, 50, 255}},
        {3, 0, 0, {0, 0, 4, 255}},
        {4, 0, 0, {0, 0, 4, 255}},
        {5, 0, 0, {13, 8, 135, 255}},
        {6, 0, 0, {0, 0, 0, 255}},
        // level 0.6 and just below 0.8 in Magma
        {3, 0, 96, {148, 41, 112, 255}},
        // any index above 6 is grayscale
        {9, 0, 128, {204, 204, 204, 255}},
        {255, 0, 128, {204, 204, 204, 255}},
    };
    for (const auto& c : cases) {
        // The unary plus turns the 8-bit values into int, so a failure prints numbers rather than
        // characters.
        SCOPED_TRACE(testing::Message()
                     << "palette " << +c.palette << " offset " << c.offset << " byte " << +c.value);
        EXPECT_EQ(palette_color(c.palette, c.offset, 1.0f, c.value), c.expected);
    }
    // Byte 127 is level 0.79375, just under the stop at 0.8, where blue is 70. The value 71 shows
    // that the segment below runs into the stop without a jump.
    EXPECT_EQ(palette_color(3, 0, 1.0f, 127).b, 71);
}

// Levels go in directly, without a byte or settings. Magma's stops at 0.6 and 0.8 are missing here
// because the byte cases above cover them.
TEST(WaterfallPaletteTest, PalettesRunOnWithoutJumpsAtTheirStops) {
    // (palette, level, colour) at the breakpoints and at level 1.
    const std::tuple<std::uint8_t, float, Rgba> stops[] = {
        {1, 0.25f, {59, 82, 139, 255}},  {1, 0.5f, {33, 145, 140, 255}}, {1, 0.75f, {94, 201, 98, 255}},
        {1, 1.0f, {253, 231, 37, 255}},  {3, 0.2f, {28, 16, 68, 255}},   {3, 0.4f, {87, 22, 116, 255}},
        {3, 1.0f, {252, 253, 191, 255}}, {4, 0.2f, {31, 11, 72, 255}},   {4, 0.6f, {143, 37, 98, 255}},
        {4, 1.0f, {252, 255, 164, 255}}, {5, 0.2f, {84, 2, 163, 255}},   {5, 0.4f, {141, 12, 163, 255}},
        {5, 0.6f, {190, 52, 133, 255}},  {5, 1.0f, {240, 249, 33, 255}},
    };
    for (const auto& [palette, level, expected] : stops) {
        SCOPED_TRACE(testing::Message() << "palette " << +palette << " level " << level);
        const Rgba got = palette_color_at_level(waterfall_palette_from_index(palette), level);
        // Single-precision steps may land one below a stop's whole value.
        EXPECT_NEAR(got.r, expected.r, 1);
        EXPECT_NEAR(got.g, expected.g, 1);
        EXPECT_NEAR(got.b, expected.b, 1);
        EXPECT_EQ(got.a, 255);
    }
}

// Byte 255 would give 255 / 160, about 1.59, and is cut to 1; byte 10 under threshold 25 would be
// negative and is cut to 0. NaN passes through ordinary comparisons as false, so it needs its own
// outcome, which is level 0.
TEST(WaterfallPaletteTest, LevelStaysWithinZeroAndOneWhateverTheSettings) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    EXPECT_EQ(waterfall_level(255, 0, 1), 1.0f);
    EXPECT_EQ(waterfall_level(80, 0, 1), 0.5f);
    EXPECT_EQ(waterfall_level(10, 25, 1), 0.0f);
    EXPECT_EQ(waterfall_level(10, nan, 1), 0.0f);
    EXPECT_EQ(waterfall_level(10, 0, nan), 0.0f);
    EXPECT_EQ(waterfall_level(10, 10, inf), 0.0f); // 0 x inf is NaN
    EXPECT_EQ(waterfall_level(10, 0, inf), 1.0f);
    EXPECT_EQ(waterfall_level(10, 0, -inf), 0.0f);
    // Index 7 is included as one beyond the last palette; even with both settings NaN the colour
    // stays opaque.
    for (std::uint8_t p = 0; p < 8; ++p)
        EXPECT_EQ(palette_color(p, nan, nan, 200).a, 255);
}

// The table must agree exactly with the direct calculation, so that drawing through either gives
// the same picture.
TEST(WaterfallPaletteTest, ColourTableHoldsThePaletteColourOfEveryByte) {
    for (std::uint8_t p = 0; p < 8; ++p) {
        const auto table = make_color_table(p, 12.5f, 1.7f);
        // The counter is an int because an 8-bit one would wrap from 255 to 0 and never end the
        // loop.
        for (int b = 0; b < 256; ++b)
            ASSERT_EQ(table.colors[b], palette_color(p, 12.5f, 1.7f, static_cast<std::uint8_t>(b)));
    }
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // NaN is not equal to itself, so matches() has to treat two NaN thresholds as the same.
    // Otherwise such a table would never count as current.
    EXPECT_TRUE(make_color_table(1, nan, 1).matches(1, nan, 1));
    EXPECT_FALSE(make_color_table(1, 25, 1).matches(2, 25, 1));
    EXPECT_FALSE(make_color_table(1, 25, 1).matches(1, 25, 1.5f));
}

// Names follow the same fallback as colours: index 9 is beyond the palettes and gets the grayscale
// key.
TEST(WaterfallPaletteTest, NameKeys) {
    EXPECT_EQ(waterfall_palette_name_key(WaterfallPalette::Rainbow), "palette_rainbow");
    EXPECT_EQ(waterfall_palette_name_key(waterfall_palette_from_index(4)), "palette_inferno");
    EXPECT_EQ(waterfall_palette_name_key(waterfall_palette_from_index(9)), "palette_grayscale");
}

} // namespace
} // namespace tavirex
