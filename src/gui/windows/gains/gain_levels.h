#pragma once
// The arithmetic of a level slider: where the pointer puts the level, the percentage shown, the geometry
// of the filled part and the handle, and the slider's colour. Levels are the radio's 0..255 bytes.

#include "gui/app/gain_sliders.h"
#include "gui/theme/colour.h"
#include "gui/widgets/paint_shapes.h"

#include <cstdint>
#include <optional>
#include <string>

namespace tavirex {

inline constexpr Rgba8 kGainBlue{13, 71, 161, 255};
inline constexpr Rgba8 kGainRed{183, 28, 28, 255}; // the transmit-side power and modulation

constexpr Rgba8 gain_colour(GainSide side) {
    return side == GainSide::Transmit ? kGainRed : kGainBlue;
}

// The level under the pointer at `pointer_x` on a bar that starts at `bar_left` and is `bar_width` wide: the
// level jumps to the pointer, clamped to the ends. A bar without width gives no level.
std::optional<std::uint8_t> level_at_pointer(float pointer_x, float bar_left, float bar_width);

// "24 %" for 60: the level as a whole percentage, halves away from zero.
std::string format_level_percent(std::uint8_t level);

// How far the filled part reaches into a bar `bar_width` wide.
float level_fill_width(float bar_width, std::uint8_t level);

struct SliderHandle {
    RectF body;  // the handle's block, kept within 2 points of the bar's ends
    LineF notch; // the upright line at the level
};

// The handle of `bar` at `level`; none when a level above 0 has no width to stand on.
std::optional<SliderHandle> slider_handle(const RectF& bar, std::uint8_t level);

} // namespace tavirex
