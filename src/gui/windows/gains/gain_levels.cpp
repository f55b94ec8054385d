/*
 * Converts between a level byte and its place on a bar, with 255 standing for the full width.
 */
#include "gui/windows/gains/gain_levels.h"

#include <algorithm>
#include <cmath>
#include <fmt/format.h>

namespace tavirex {

std::optional<std::uint8_t> level_at_pointer(float pointer_x, float bar_left, float bar_width) {
    // A bar of no (or negative) width would divide by zero.
    if (!(bar_width > 0) || !std::isfinite(pointer_x)) return std::nullopt;
    // A pointer at 150 on a bar from 100, 200 wide, gives 0.25, then 63.75, so level 64.
    const float fraction = std::clamp((pointer_x - bar_left) / bar_width, 0.0f, 1.0f);
    const float level = std::clamp(std::round(fraction * 255.0f), 0.0f, 255.0f);
    return static_cast<std::uint8_t>(level);
}

std::string format_level_percent(std::uint8_t level) {
    const float percent = static_cast<float>(level) / 255.0f * 100.0f;
    return fmt::format("{} %", static_cast<int>(std::round(percent)));
}

float level_fill_width(float bar_width, std::uint8_t level) {
    return bar_width * static_cast<float>(level) / 255.0f;
}

std::optional<SliderHandle> slider_handle(const RectF& bar, std::uint8_t level) {
    const float fill = level_fill_width(bar.x1 - bar.x0, level);
    // Level 0 keeps its handle at the left end even without width.
    if (!(fill > 0) && level != 0) return std::nullopt;
    const float x = bar.x0 + fill;
    SliderHandle handle;
    // On a bar from 0 to 100 the block spans -2 to 4 at level 0 and 96 to 102 at level 255.
    handle.body = RectF{std::max(x - 4, bar.x0 - 2), bar.y0 - 2, std::min(x + 4, bar.x1 + 2), bar.y1 + 2};
    handle.notch = LineF{{x, bar.y0 - 1}, {x, bar.y1 + 1}};
    return handle;
}

} // namespace tavirex
