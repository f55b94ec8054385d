#include "gui/app/floating_windows.h"

#include <cmath>

namespace tavirex {
namespace {

// Beyond this a coordinate is no screen position or size, and the window system's integer conversion of it
// would be undefined.
constexpr float kLargestCoordinate = 1.0e6f;

float usable_or(float value, float fallback) {
    return std::isfinite(value) && std::fabs(value) <= kLargestCoordinate ? value : fallback;
}

} // namespace

WindowGeometries initial_window_geometries() {
    WindowGeometries out{};
    for (const auto& info : kWindowGeometries)
        out[window_index(info.window)] = info.initial;
    return out;
}

WindowGeometry sanitize_geometry(WindowId window, WindowGeometry g) {
    const auto& d = window_geometry_info(window).initial;
    return {usable_or(g.x, d.x), usable_or(g.y, d.y), usable_or(g.width, d.width),
            usable_or(g.height, d.height)};
}

} // namespace tavirex
