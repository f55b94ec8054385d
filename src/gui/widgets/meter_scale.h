#pragma once
// The geometry and colours of a meter bar: 60 segments in three zones (green, gold, red), lit from the left
// in proportion to the raw reading, and the S-meter's readout colour running from green through gold to red.

#include "gui/theme/colour.h"
#include "gui/widgets/paint_shapes.h"

#include <cstdint>

namespace tavirex {

inline constexpr int kMeterSegmentCount = 60;
inline constexpr float kMeterBarHeight = 14;
inline constexpr float kMeterBarRounding = 4;
inline constexpr float kMeterSegmentRounding = 1;
inline constexpr Rgba8 kMeterBarBackground{18, 18, 22, 255};
inline constexpr Rgba8 kMeterBarOutline{45, 45, 50, 255};
inline constexpr Rgba8 kMeterCaptionColour{220, 220, 220, 255};
inline constexpr float kMeterTextSize = 11;

// The share of the bar a raw reading lights on a straight scale: raw / `full_scale`, held to 0..1. A full
// scale of zero or less lights everything for any reading above zero.
float reading_share(std::uint8_t raw, float full_scale);

// How many segments a share (held to 0..1) lights, of 60, to the nearest (halves up).
int lit_segment_count(float share);
inline int lit_segment_count(std::uint8_t raw, float full_scale) {
    return lit_segment_count(reading_share(raw, full_scale));
}

// The colour of segment `index` (0 to 59), lit or not.
Rgba8 segment_colour(int index, bool lit);

// Segment `index` inside a bar: 1 point in from the left and right ends with 1-point gaps, 2 points in from
// the top and bottom.
RectF segment_rect(const RectF& bar, int index);

// The S-meter readout's colour for a raw reading (full scale 241, or the radio's own S9+60 reading).
Rgba8 s_meter_colour(std::uint8_t raw, std::uint8_t full_scale = 241);

} // namespace tavirex
