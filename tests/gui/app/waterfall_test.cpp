/*
 * Checks how scope lines build up the waterfall picture, the raw history and the smoothed spectrum
 * line held together in one ScopeState. A new line goes to the front of the history and to row 0
 * of the picture, and older rows move down. Rendering redraws the whole picture from the history,
 * which is why the history keeps raw bytes: they can be coloured again when settings change. The
 * picture's size must agree with width and height, so a reset follows once these are set.
 */
#include "gui/app/rgba_print.h"
#include "gui/app/waterfall.h"

#include <gtest/gtest.h>

namespace tavirex {
namespace {

ScopeState scope_of(std::uint64_t width, std::uint64_t height) {
    ScopeState s;
    s.waterfall_width = width;
    s.waterfall_height = height;
    s.waterfall_offset = 0;
    s.waterfall_gain = 1;
    s.waterfall_palette = 6; // grayscale: colour = 255 * byte / 160, easy to check
    // Has to come after the sizes are set, since the pixels and the spectrum line are sized from
    // them.
    reset_waterfall_picture(s);
    return s;
}

// Uses the same palette, offset and gain as scope_of(), so it is the expected colour only while a
// test leaves those alone.
Rgba gray(std::uint8_t b) {
    return palette_color(6, 0, 1, b);
}

ScopeRow row_of(std::size_t width, std::uint8_t value) {
    return ScopeRow(width, value);
}

// Pixels lie row by row with the newest line in row 0. The index uses the current width, so it is
// right only when the picture has been rebuilt for that width.
Rgba pixel(const ScopeState& s, std::size_t row, std::size_t x) {
    return s.waterfall_pixels[row * s.waterfall_width + x];
}

TEST(WaterfallTest, ResetGivesBlackPictureAndZeroSpectrum) {
    auto s = scope_of(475, 100);
    EXPECT_EQ(s.waterfall_pixels.size(), 47500u);
    EXPECT_EQ(s.spectrum_line, ScopeRow(475, 0));
    for (const auto& p : s.waterfall_pixels)
        ASSERT_EQ(p, kOpaqueBlack);
}

TEST(WaterfallTest, RenderShowsKeptLinesAndBlackBelowThem) {
    auto s = scope_of(4, 100);
    // The odd line has three values, so column 0 of row 2 would be gray if it were drawn; black
    // there proves that it is left out.
    s.waterfall_history = {row_of(4, 10), row_of(4, 80), row_of(3, 80)}; // the third has a wrong width
    // Cleared first so that the check below shows rendering itself sets it.
    s.waterfall_dirty = false;
    render_waterfall(s);
    EXPECT_TRUE(s.waterfall_dirty);
    EXPECT_EQ(pixel(s, 0, 0), gray(10));
    EXPECT_EQ(pixel(s, 1, 3), gray(80));
    EXPECT_EQ(pixel(s, 2, 0), kOpaqueBlack);
    for (std::size_t r = 3; r < 100; ++r)
        ASSERT_EQ(pixel(s, r, 1), kOpaqueBlack);
}

TEST(WaterfallTest, RenderShowsOnlyAsManyLinesAsRows) {
    auto s = scope_of(2, 100);
    for (int i = 0; i < 150; ++i)
        s.waterfall_history.push_back(row_of(2, static_cast<std::uint8_t>(i)));
    render_waterfall(s);
    EXPECT_EQ(pixel(s, 99, 0), gray(99));
    EXPECT_EQ(s.waterfall_pixels.size(), 200u);
}

TEST(WaterfallTest, RenderFollowsTheColourSettings) {
    auto s = scope_of(1, 1);
    s.waterfall_history = {row_of(1, 128)};
    s.waterfall_palette = 0;
    render_waterfall(s);
    EXPECT_EQ(pixel(s, 0, 0), (Rgba{255, 255, 0, 255}));
    // No new line arrives; the stored byte 128 is coloured again, now at level (128 - 25) / 160,
    // about 0.64.
    s.waterfall_offset = 25;
    render_waterfall(s);
    EXPECT_EQ(pixel(s, 0, 0), palette_color(0, 25, 1, 128));
}

TEST(WaterfallTest, LineOfTheSameWidthAveragesShiftsAndColoursRowZero) {
    auto s = scope_of(475, 100);
    const ScopeRow first = row_of(475, 100);
    ASSERT_TRUE(add_scope_line(s, first));
    // spectrum_line had 475 zeros: averaged (3*0 + 100 + 2) / 4 = 25
    EXPECT_EQ(s.spectrum_line[0], 25);
    // The picture uses the raw value 100, not the averaged 25.
    EXPECT_EQ(pixel(s, 0, 0), gray(100));
    EXPECT_EQ(pixel(s, 1, 0), kOpaqueBlack);

    s.waterfall_dirty = false;
    ScopeRow second = row_of(475, 7);
    second[474] = 255;
    ASSERT_TRUE(add_scope_line(s, second));
    // The average is weighted three to one for the old value, and the added 2 rounds the division
    // by 4 to the nearest whole number. Here 84 / 4 = 21, and in the last column 332 / 4 = 83.
    EXPECT_EQ(s.spectrum_line[0], (3 * 25 + 7 + 2) / 4);
    EXPECT_EQ(s.spectrum_line[474], (3 * 25 + 255 + 2) / 4);
    EXPECT_EQ(pixel(s, 0, 474), gray(255));
    EXPECT_EQ(pixel(s, 1, 0), gray(100)); // the first line moved down one row
    EXPECT_EQ(pixel(s, 2, 0), kOpaqueBlack);
    ASSERT_EQ(s.waterfall_history.size(), 2u);
    EXPECT_EQ(s.waterfall_history[0], second); // raw line kept, not the averaged one
    EXPECT_TRUE(s.waterfall_dirty);
}

// Lines of different widths cannot share a picture, so the first line is dropped everywhere and
// only the height of 100 stays. Averaging with the old spectrum is also impossible, hence the
// copy.
TEST(WaterfallTest, LineOfANewLengthClearsPictureAndHistory) {
    auto s = scope_of(475, 100);
    ASSERT_TRUE(add_scope_line(s, row_of(475, 90)));
    ASSERT_TRUE(add_scope_line(s, row_of(689, 60)));
    EXPECT_EQ(s.waterfall_width, 689u);
    EXPECT_EQ(s.waterfall_pixels.size(), 689u * 100u);
    ASSERT_EQ(s.waterfall_history.size(), 1u);
    EXPECT_EQ(s.waterfall_history[0].size(), 689u);
    EXPECT_EQ(s.spectrum_line, row_of(689, 60)); // copied, not averaged
    EXPECT_EQ(pixel(s, 0, 688), gray(60));
    EXPECT_EQ(pixel(s, 1, 0), kOpaqueBlack);
}

TEST(WaterfallTest, HistoryNeverOutgrowsTheRows) {
    auto s = scope_of(3, 4);
    for (int i = 0; i < 10; ++i)
        add_scope_line(s, row_of(3, static_cast<std::uint8_t>(i)));
    ASSERT_EQ(s.waterfall_history.size(), 4u);
    EXPECT_EQ(s.waterfall_history.front(), row_of(3, 9));
    EXPECT_EQ(s.waterfall_history.back(), row_of(3, 6));
    EXPECT_EQ(pixel(s, 3, 0), gray(6));
}

// A history that already exceeds the rows is not cut down to them. Six lines stay six: the new one
// enters at the front and only the oldest, 105, leaves.
TEST(WaterfallTest, HistoryLongerThanTheRowsDropsOneLinePerLine) {
    auto s = scope_of(3, 4);
    for (int i = 0; i < 6; ++i)
        s.waterfall_history.push_back(row_of(3, static_cast<std::uint8_t>(100 + i)));
    add_scope_line(s, row_of(3, 1));
    ASSERT_EQ(s.waterfall_history.size(), 6u);
    EXPECT_EQ(s.waterfall_history.front(), row_of(3, 1));
    EXPECT_EQ(s.waterfall_history.back(), row_of(3, 104));
}

// With one row there is nothing to move down, so the new line simply replaces the old one in
// picture and history.
TEST(WaterfallTest, SingleRowPictureOnlyRecolours) {
    auto s = scope_of(2, 1);
    add_scope_line(s, row_of(2, 20));
    add_scope_line(s, row_of(2, 40));
    EXPECT_EQ(s.waterfall_pixels.size(), 2u);
    EXPECT_EQ(pixel(s, 0, 1), gray(40));
    EXPECT_EQ(s.waterfall_history.size(), 1u);
}

// A refused line returns false and leaves width and dirty flag as they were, so it causes no
// redraw.
TEST(WaterfallTest, EmptyOrOversizedLinesAreIgnored) {
    auto s = scope_of(475, 100);
    s.waterfall_dirty = false;
    EXPECT_FALSE(add_scope_line(s, {}));
    EXPECT_FALSE(add_scope_line(s, row_of(kMaxWaterfallWidth + 1, 1)));
    EXPECT_FALSE(s.waterfall_dirty);
    EXPECT_EQ(s.waterfall_width, 475u);
}

TEST(WaterfallTest, PictureOfAStaleSizeIsRebuiltBeforeScrolling) {
    auto s = scope_of(2, 2);
    add_scope_line(s, row_of(2, 50));
    // Four pixels now stand for a picture that needs six. Shifting three rows in them would run
    // past the end, so the picture is first redrawn from the history, which also brings back the
    // line of 50.
    s.waterfall_height = 3; // changed without rebuilding the pixels
    add_scope_line(s, row_of(2, 70));
    EXPECT_EQ(s.waterfall_pixels.size(), 6u);
    EXPECT_EQ(pixel(s, 0, 0), gray(70));
    EXPECT_EQ(pixel(s, 1, 0), gray(50));
    EXPECT_EQ(pixel(s, 2, 0), kOpaqueBlack);
}

TEST(WaterfallTest, SizesAreClamped) {
    EXPECT_EQ(clamp_waterfall_width(0), 1u);
    EXPECT_EQ(clamp_waterfall_width(475), 475u);
    // The 64-bit type is needed for the shift, as moving an int by 40 bits is undefined. Both
    // sizes are at least 1, so a picture always has a pixel.
    EXPECT_EQ(clamp_waterfall_width(std::uint64_t{1} << 40), 4096u);
    EXPECT_EQ(clamp_waterfall_height(0), 1u);
    EXPECT_EQ(clamp_waterfall_height(100), 100u);
    EXPECT_EQ(clamp_waterfall_height(UINT64_MAX), 2048u);
}

// Byte 105 over offset 25 is level 80 / 160 = 0.5. The gain is left at its default, so the
// expected colour also rests on that being 1.
TEST(WaterfallTest, ScopeStatePaletteColourUsesItsSettings) {
    ScopeState s;
    s.waterfall_palette = 0;
    s.waterfall_offset = 25;
    EXPECT_EQ(palette_color(s, 105), (Rgba{0, 200, 164, 255}));
}

} // namespace
} // namespace tavirex
