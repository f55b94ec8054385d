#include "gui/window_frame/work_area_fit.h"

#include <algorithm>

namespace tavirex {
namespace {

// A window keeps at least this much client area, however small the display.
constexpr float kLeastRoom = 100;

shell::Vec2 at_most(shell::Vec2 size, shell::Vec2 room) {
    return {std::min(size.x, room.x), std::min(size.y, room.y)};
}

// Moves `from` so that a span of `length` starting there lies in [low, high] (at `low` when it cannot).
float clamp_start(float from, float length, float low, float high) {
    return std::max(low, std::min(from, high - length));
}

} // namespace

FrameExtents frame_between(const shell::Rect& outer, const shell::Rect& inner) {
    return FrameExtents{std::max(0.0f, inner.min.x - outer.min.x), std::max(0.0f, inner.min.y - outer.min.y),
                        std::max(0.0f, outer.max.x - inner.max.x), std::max(0.0f, outer.max.y - inner.max.y)};
}

std::optional<PlacementArea> placement_area(const std::optional<shell::Rect>& work_area,
                                            const std::optional<shell::Rect>& bar_outer,
                                            const std::optional<shell::Rect>& bar_inner) {
    if (!work_area || work_area->width() <= 0 || work_area->height() <= 0) return std::nullopt;
    PlacementArea out{*work_area, {}};
    if (bar_outer && bar_inner) out.frame = frame_between(*bar_outer, *bar_inner);
    if (bar_outer) {
        const float middle = (work_area->min.y + work_area->max.y) / 2;
        const bool across = bar_outer->max.x > work_area->min.x && bar_outer->min.x < work_area->max.x;
        if (across && bar_outer->min.y < middle && bar_outer->max.y > out.area.min.y)
            out.area.min.y = std::min(bar_outer->max.y, middle);
    }
    return out;
}

shell::Vec2 room_for_client(const PlacementArea& area) {
    const FrameExtents& f = area.frame;
    return {std::max(kLeastRoom, area.area.width() - f.left - f.right),
            std::max(kLeastRoom, area.area.height() - f.top - f.bottom)};
}

WindowBuildOptions fit_to_area(WindowBuildOptions options, const PlacementArea& area) {
    const shell::Vec2 room = room_for_client(area);
    if (options.min_inner_size) options.min_inner_size = at_most(*options.min_inner_size, room);
    if (options.inner_size) options.inner_size = at_most(*options.inner_size, room);
    if (options.position) {
        // The window opens at its carried size, or its minimum, whichever is larger.
        shell::Vec2 client = options.inner_size.value_or(options.min_inner_size.value_or(shell::Vec2{}));
        if (options.min_inner_size)
            client = {std::max(client.x, options.min_inner_size->x),
                      std::max(client.y, options.min_inner_size->y)};
        const FrameExtents& f = area.frame;
        const shell::Rect& a = area.area;
        options.position =
            shell::Vec2{clamp_start(options.position->x, client.x + f.left + f.right, a.min.x, a.max.x),
                        clamp_start(options.position->y, client.y + f.top + f.bottom, a.min.y, a.max.y)};
    }
    return options;
}

std::optional<WindowBuildOptions> bring_inside(const shell::Rect& outer, const shell::Rect& inner,
                                               std::optional<shell::Vec2> minimum,
                                               const PlacementArea& area) {
    const shell::Rect& a = area.area;
    if (outer.min.x >= a.min.x && outer.min.y >= a.min.y && outer.max.x <= a.max.x && outer.max.y <= a.max.y)
        return std::nullopt;
    return fit_to_area(WindowBuildOptions{"", outer.min, inner.size(), minimum}, area);
}

} // namespace tavirex
