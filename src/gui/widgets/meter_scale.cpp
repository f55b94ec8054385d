/*
 * Holds the arithmetic of the meter bars, with no drawing and no state. A raw reading becomes a
 * share, the share a count of lit segments, and a segment's index its colour and rectangle.
 * s_meter_colour stands apart from the segments and blends one colour straight from a raw reading.
 */
#include "gui/widgets/meter_scale.h"

#include <algorithm>
#include <cmath>

namespace tavirex {
namespace {

constexpr int kGreenSegments = 36; // 0 to 35
constexpr int kGoldEnd = 50;       // 36 to 49; red from 50

std::uint8_t channel(float value) {
    return static_cast<std::uint8_t>(std::clamp(value, 0.0f, 255.0f));
}

} // namespace

float reading_share(std::uint8_t raw, float full_scale) {
    // A zero full scale would divide into infinity or NaN; treat it as "any signal is full".
    if (!(full_scale > 0)) return raw > 0 ? 1.0f : 0.0f;
    return std::clamp(static_cast<float>(raw) / full_scale, 0.0f, 1.0f);
}

int lit_segment_count(float share) {
    if (!(share > 0)) return 0; // also NaN
    const float lit = std::round(std::min(share, 1.0f) * static_cast<float>(kMeterSegmentCount));
    return std::clamp(static_cast<int>(lit), 0, kMeterSegmentCount);
}

Rgba8 segment_colour(int index, bool lit) {
    if (index < kGreenSegments) return lit ? Rgba8{0, 230, 118, 255} : Rgba8{10, 45, 25, 255};
    if (index < kGoldEnd) return lit ? Rgba8{255, 215, 0, 255} : Rgba8{55, 45, 10, 255};
    return lit ? Rgba8{255, 40, 40, 255} : Rgba8{55, 15, 15, 255};
}

// Leaves 1 point at each end and 1 between segments. A bar 301 wide gives (301 - 2 - 59) / 60 = 4
// per segment, so index 1 starts 6 from the left. At 61 or less the width is zero or negative,
// which the caller must check.
RectF segment_rect(const RectF& bar, int index) {
    const float gaps = static_cast<float>(kMeterSegmentCount - 1);
    const float width = (bar.x1 - bar.x0 - 2.0f - gaps) / static_cast<float>(kMeterSegmentCount);
    const float left = bar.x0 + 1.0f + static_cast<float>(index) * (width + 1.0f);
    return RectF{left, bar.y0 + 2.0f, left + width, bar.y1 - 2.0f};
}

// Fades from green to gold over the lower half and from gold to red over the upper; both halves
// give (255, 215, 0) in the middle, so there is no jump. Raw 60 of 240 gives u = 0.5 and (127,
// 222, 59), fractions cut off.
Rgba8 s_meter_colour(std::uint8_t raw, std::uint8_t full_scale) {
    const float t = std::min(static_cast<float>(raw) / static_cast<float>(full_scale), 1.0f);
    if (t < 0.5f) {
        const float u = 2.0f * t;
        return Rgba8{channel(255.0f * u), channel(230.0f - 15.0f * u), channel(118.0f * (1.0f - u)), 255};
    }
    const float u = 2.0f * (t - 0.5f);
    return Rgba8{255, channel(215.0f * (1.0f - u)), channel(40.0f * u), 255};
}

} // namespace tavirex
