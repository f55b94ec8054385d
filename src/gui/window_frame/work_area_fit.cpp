/*
 * Chooses a display for a window and fits the window into the usable part of it, using plain
 * functions over rectangles. A work area and the main bar's rectangles become a placement area
 * with a frame, and fitting then shrinks the sizes and shifts the position of the build options. A
 * window already placed is tested first and goes through the same fitting only when it sticks out.
 * Positions belong to outer rectangles and sizes to client areas, so the frame must be added
 * wherever the two meet.
 */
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
    // The low edge wins. In [0, 1000] a span of 300 starting at 900 moves to 700; a span of 1200
    // gives -200 for the inner step and ends at 0, so its beginning stays in view.
    return std::max(low, std::min(from, high - length));
}

float overlap(float low_a, float high_a, float low_b, float high_b) {
    // The floor of 0 is needed by `shared_area`: two negative overlaps multiplied would pass for a
    // positive area.
    return std::max(0.0f, std::min(high_a, high_b) - std::max(low_a, low_b));
}

float shared_area(const shell::Rect& a, const shell::Rect& b) {
    return overlap(a.min.x, a.max.x, b.min.x, b.max.x) * overlap(a.min.y, a.max.y, b.min.y, b.max.y);
}

// How far apart two rectangles lie along one axis (0 when their spans meet).
float gap(float low_a, float high_a, float low_b, float high_b) {
    // For spans [0, 100] and [150, 200] the differences are 50 and -200, so the gap is 50.
    return std::max({0.0f, low_b - high_a, low_a - high_b});
}

// The square orders distances just as the root would, and the result is used only for comparing.
float distance_squared(const shell::Rect& a, const shell::Rect& b) {
    const float dx = gap(a.min.x, a.max.x, b.min.x, b.max.x);
    const float dy = gap(a.min.y, a.max.y, b.min.y, b.max.y);
    return dx * dx + dy * dy;
}

// The window opens at its carried size, or its minimum, whichever is larger.
shell::Vec2 opening_client(const WindowBuildOptions& options) {
    shell::Vec2 client = options.inner_size.value_or(options.min_inner_size.value_or(shell::Vec2{}));
    if (options.min_inner_size)
        client = {std::max(client.x, options.min_inner_size->x),
                  std::max(client.y, options.min_inner_size->y)};
    return client;
}

} // namespace

std::optional<shell::DisplayArea> display_of(const shell::Rect& window,
                                             std::span<const shell::DisplayArea> displays) {
    if (displays.empty()) return std::nullopt;
    // With no overlap anywhere all areas are 0 and this yields the first display, so the test
    // below is what tells a real match from none. Merely touching a display shares no area and
    // also falls through to the nearest.
    const auto most = std::max_element(displays.begin(), displays.end(), [&](const auto& a, const auto& b) {
        return shared_area(window, a.bounds) < shared_area(window, b.bounds);
    });
    if (shared_area(window, most->bounds) > 0) return *most;
    return *std::min_element(displays.begin(), displays.end(), [&](const auto& a, const auto& b) {
        return distance_squared(window, a.bounds) < distance_squared(window, b.bounds);
    });
}

std::optional<shell::DisplayArea> display_for(const std::optional<shell::Rect>& window,
                                              const std::optional<shell::Rect>& bar,
                                              std::span<const shell::DisplayArea> displays) {
    if (window) return display_of(*window, displays);
    if (bar) return display_of(*bar, displays);
    if (displays.empty()) return std::nullopt;
    return displays.front();
}

std::optional<shell::Rect> opening_rect(const WindowBuildOptions& options, const FrameExtents& frame) {
    if (!options.position) return std::nullopt;
    // A client of 400 by 300 in a frame of 8 left, 30 top, 8 right and 8 bottom gives an outer
    // size of 416 by 338.
    const shell::Vec2 client = opening_client(options);
    return shell::Rect::from_pos_size(
        *options.position, {client.x + frame.left + frame.right, client.y + frame.top + frame.bottom});
}

FrameExtents frame_between(const shell::Rect& outer, const shell::Rect& inner) {
    // Where the inner rectangle reaches past the outer one, that side counts as having no frame
    // instead of a negative one.
    return FrameExtents{std::max(0.0f, inner.min.x - outer.min.x), std::max(0.0f, inner.min.y - outer.min.y),
                        std::max(0.0f, outer.max.x - inner.max.x), std::max(0.0f, outer.max.y - inner.max.y)};
}

std::optional<PlacementArea> placement_area(const std::optional<shell::Rect>& work_area,
                                            const std::optional<shell::Rect>& bar_outer,
                                            const std::optional<shell::Rect>& bar_inner) {
    if (!work_area || work_area->width() <= 0 || work_area->height() <= 0) return std::nullopt;
    PlacementArea out{*work_area, {}};
    // Until both bar rectangles are known the frame stays 0 on all sides, so sizes are fitted as
    // if windows had no border.
    if (bar_outer && bar_inner) out.frame = frame_between(*bar_outer, *bar_inner);
    if (bar_outer) {
        // The bar cuts the area only if it overlaps it sideways, starts above the middle and
        // reaches below the top. In an area from 0 to 1000, a bar ending at 80 moves the top to
        // 80; one ending at 700 moves it to 500, so the lower half is kept.
        const float middle = (work_area->min.y + work_area->max.y) / 2;
        const bool across = bar_outer->max.x > work_area->min.x && bar_outer->min.x < work_area->max.x;
        if (across && bar_outer->min.y < middle && bar_outer->max.y > out.area.min.y)
            out.area.min.y = std::min(bar_outer->max.y, middle);
    }
    return out;
}

shell::Vec2 room_for_client(const PlacementArea& area) {
    const FrameExtents& f = area.frame;
    // In a tiny area the least room exceeds what is there; `clamp_start` then puts the window at
    // the area's top left and lets it stick out at the far side.
    return {std::max(kLeastRoom, area.area.width() - f.left - f.right),
            std::max(kLeastRoom, area.area.height() - f.top - f.bottom)};
}

WindowBuildOptions fit_to_area(WindowBuildOptions options, const PlacementArea& area) {
    const shell::Vec2 room = room_for_client(area);
    // The minimum must be lowered before the opening size is worked out below, since
    // `opening_client` raises the size to the minimum and would undo the cap.
    if (options.min_inner_size) options.min_inner_size = at_most(*options.min_inner_size, room);
    if (options.inner_size) options.inner_size = at_most(*options.inner_size, room);
    if (options.position) {
        const shell::Vec2 client = opening_client(options);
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
    // Shared edges count as inside, so a window fitted flush against an edge is not moved again.
    if (outer.min.x >= a.min.x && outer.min.y >= a.min.y && outer.max.x <= a.max.x && outer.max.y <= a.max.y)
        return std::nullopt;
    return fit_to_area(WindowBuildOptions{"", outer.min, inner.size(), minimum}, area);
}

} // namespace tavirex
