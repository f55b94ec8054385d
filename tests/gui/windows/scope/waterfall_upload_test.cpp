/*
 * Checks the planning that keeps a scrolling picture in a texture used as a ring of rows, and the
 * bands that draw that ring. The upload tests pair a texture state with a picture state and check
 * whether the plan creates, refills, copies a few rows or does nothing, and which state it leaves
 * in `after`. The band tests take a ring top and a height and check that the rows are drawn in
 * order without blending the newest row with the oldest.
 */
#include "gui/windows/scope/waterfall_upload.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <gtest/gtest.h>
#include <utility>
#include <vector>

namespace tavirex {
namespace {

// Rows and ring tops below are modulo this height of 100; `picture` uses the same size, so by
// default only the counters can differ.
WaterfallTextureState uploaded(std::uint64_t generation, std::uint64_t lines, std::uint64_t ring_top) {
    return {true, 475, 100, generation, lines, ring_top};
}

WaterfallPictureState picture(std::uint64_t generation, std::uint64_t lines, bool dirty = true) {
    return {475, 100, generation, lines, dirty};
}

TEST(WaterfallUpload, NothingWhileThePictureIsClean) {
    const auto plan = plan_waterfall_upload(uploaded(1, 5, 7), picture(1, 5, false));
    EXPECT_FALSE(plan.create);
    EXPECT_FALSE(plan.full);
    EXPECT_TRUE(plan.copies.empty());
    EXPECT_EQ(plan.after.ring_top, 7u);
}

TEST(WaterfallUpload, CreatesWhenMissingOrResized) {
    EXPECT_TRUE(plan_waterfall_upload({}, picture(0, 0)).create);
    // Generation and line count match the texture's, so the width alone must force the new
    // texture, whose ring starts again at row 0.
    WaterfallPictureState wider = picture(3, 9);
    wider.width = 689;
    const auto plan = plan_waterfall_upload(uploaded(3, 9, 4), wider);
    EXPECT_TRUE(plan.create);
    EXPECT_EQ(plan.after.ring_top, 0u);
    EXPECT_EQ(plan.after.width, 689u);
}

// Picture row 0 is the newest line, so the ring top moves backwards: two new lines from top 0 give
// (0 - 2) mod 100 = 98, and only rows 98-99 are written.
TEST(WaterfallUpload, NewLinesGoOverTheOldestRowsOnly) {
    const auto plan = plan_waterfall_upload(uploaded(1, 10, 0), picture(1, 12));
    EXPECT_FALSE(plan.full);
    ASSERT_EQ(plan.copies.size(), 1u);
    EXPECT_EQ(plan.copies[0].picture_row, 0u);
    EXPECT_EQ(plan.copies[0].texture_row, 98u);
    EXPECT_EQ(plan.copies[0].rows, 2u);
    EXPECT_EQ(plan.after.ring_top, 98u);
    EXPECT_EQ(plan.after.scrolled_lines, 12u);
}

TEST(WaterfallUpload, CopiesWrapAroundTheRingEnd) {
    const auto plan = plan_waterfall_upload(uploaded(1, 10, 1), picture(1, 13));
    ASSERT_EQ(plan.copies.size(), 2u);
    // Ring top moves to 98: picture rows 0-1 into texture rows 98-99, picture row 2 into texture row 0.
    EXPECT_EQ(plan.after.ring_top, 98u);
    EXPECT_EQ(plan.copies[0].texture_row, 98u);
    EXPECT_EQ(plan.copies[0].rows, 2u);
    EXPECT_EQ(plan.copies[1].picture_row, 2u);
    EXPECT_EQ(plan.copies[1].texture_row, 0u);
    EXPECT_EQ(plan.copies[1].rows, 1u);
}

TEST(WaterfallUpload, WholePictureWhenRecolouredOrTooFarBehind) {
    const WaterfallUploadPlan cases[] = {
        plan_waterfall_upload(uploaded(1, 10, 5), picture(2, 11)),  // recoloured
        plan_waterfall_upload(uploaded(1, 10, 5), picture(1, 110)), // a picture's worth of lines
        plan_waterfall_upload(uploaded(1, 10, 5), picture(1, 10)),  // dirty with no new line
    };
    // A full upload puts picture row 0 at texture row 0, so the old ring top of 5 must be dropped
    // and no partial copies may remain.
    for (const auto& plan : cases) {
        EXPECT_TRUE(plan.full);
        EXPECT_TRUE(plan.copies.empty());
        EXPECT_EQ(plan.after.ring_top, 0u);
    }
}

TEST(WaterfallUpload, BandsDrawTheRingFromItsTop) {
    ASSERT_EQ(waterfall_bands(0, 100).size(), 1u);
    const auto bands = waterfall_bands(25, 100);
    ASSERT_EQ(bands.size(), 2u);
    // Edges at the seam sit on row centres: (25 + 0.5) / 100 = 0.255 here and (25 - 0.5) / 100 =
    // 0.245 for the second band. The 75 rows from 25 to 99 fill the upper 0.75 of the height.
    EXPECT_FLOAT_EQ(bands[0].v_top, 0.255f);
    EXPECT_FLOAT_EQ(bands[0].v_bottom, 1.0f);
    EXPECT_FLOAT_EQ(bands[0].y_bottom, 0.75f);
    EXPECT_FLOAT_EQ(bands[1].v_top, 0.0f);
    EXPECT_FLOAT_EQ(bands[1].v_bottom, 0.245f);
    EXPECT_FLOAT_EQ(bands[1].y_top, 0.75f);
    EXPECT_TRUE(waterfall_bands(0, 0).empty());
}

// The texture rows a linearly filtered, edge-clamped sample at `v` mixes, at the 8 bits of sub-row precision
// graphics hardware filters with.
std::pair<std::int64_t, std::int64_t> sampled_rows(float v, std::uint64_t height) {
    // Row centres lie at half rows, hence the - 0.5: with height 100, v = 0.255 gives 25.0 and
    // touches row 25 alone, while 0.25 would give 24.5 and mix rows 24 and 25. Rounding to 1/256
    // keeps float error from pulling in a neighbour.
    const double at = std::round((static_cast<double>(v) * static_cast<double>(height) - 0.5) * 256) / 256;
    const auto below = static_cast<std::int64_t>(std::floor(at));
    const auto last = static_cast<std::int64_t>(height) - 1;
    const auto above = at > static_cast<double>(below) ? below + 1 : below;
    return {std::clamp<std::int64_t>(below, 0, last), std::clamp<std::int64_t>(above, 0, last)};
}

TEST(WaterfallUpload, NoBandEdgeSamplesAcrossTheSeam) {
    constexpr std::uint64_t h = 200;
    // The extremes: no seam at 0, a second band of one row at 1, and a first band of one row at h
    // - 1.
    for (const std::uint64_t top : {std::uint64_t{0}, std::uint64_t{1}, h - 1}) {
        SCOPED_TRACE(top);
        const auto bands = waterfall_bands(top, h);
        // The rows each band shows: [top, h) then [0, top).
        const std::vector<std::pair<std::int64_t, std::int64_t>> rows =
            top == 0 ? std::vector<std::pair<std::int64_t, std::int64_t>>{{0, h - 1}}
                     : std::vector<std::pair<std::int64_t, std::int64_t>>{{top, h - 1}, {0, top - 1}};
        ASSERT_EQ(bands.size(), rows.size());
        for (std::size_t i = 0; i < bands.size(); ++i)
            for (const float v : {bands[i].v_top, bands[i].v_bottom}) {
                const auto [a, b] = sampled_rows(v, h);
                EXPECT_GE(a, rows[i].first) << "band " << i << " v " << v;
                EXPECT_LE(b, rows[i].second) << "band " << i << " v " << v;
            }
    }
}

} // namespace
} // namespace tavirex
