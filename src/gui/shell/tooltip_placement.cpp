#include "gui/shell/tooltip_placement.h"

#include <algorithm>

namespace tavirex::shell {

namespace {

const DisplayArea* display_of(Vec2 pointer, std::span<const DisplayArea> displays) {
    const auto holding = std::find_if(displays.begin(), displays.end(),
                                      [&](const DisplayArea& d) { return d.bounds.contains(pointer); });
    if (holding != displays.end()) return &*holding;
    return displays.empty() ? nullptr : &displays.front();
}

// The start of a span of `length` along one axis, kept within [low, high] (at `low` when it cannot fit).
float keep_within(float start, float length, float low, float high) {
    return std::max(low, std::min(start, high - length));
}

} // namespace

Vec2 place_tooltip(Vec2 pointer, Vec2 size, std::span<const DisplayArea> displays) {
    Vec2 at{pointer.x + kTooltipPointerGap.x, pointer.y + kTooltipPointerGap.y};
    const DisplayArea* display = display_of(pointer, displays);
    if (display == nullptr) return at;
    const Rect& area =
        display->usable.width() > 0 && display->usable.height() > 0 ? display->usable : display->bounds;
    // Above the pointer when it does not fit below: sliding it up would bring it under the pointer.
    if (at.y + size.y > area.max.y) at.y = pointer.y - kTooltipPointerGap.y - size.y;
    at.x = keep_within(at.x, size.x, area.min.x, area.max.x);
    at.y = keep_within(at.y, size.y, area.min.y, area.max.y);
    return at;
}

} // namespace tavirex::shell
