#include "gui/shell/soft_primitives.h"

namespace tavirex::shell::soft {

SoftRegion rect_pixels(Rect& r) {
    if (r.x1 < r.x0) {
        std::swap(r.x0, r.x1);
        std::swap(r.u0, r.u1);
    }
    if (r.y1 < r.y0) {
        std::swap(r.y0, r.y1);
        std::swap(r.v0, r.v1);
    }
    const auto [x0, x1] = covered(to_fixed(r.x0), to_fixed(r.x1));
    const auto [y0, y1] = covered(to_fixed(r.y0), to_fixed(r.y1));
    return {x0, y0, x1, y1};
}

Corners corners_of(const ImDrawVert& a, const ImDrawVert& b, const ImDrawVert& c, ImVec2 origin,
                   ImVec2 scale) {
    const auto x = [&](const ImDrawVert& v) { return (v.pos.x - origin.x) * scale.x; };
    const auto y = [&](const ImDrawVert& v) { return (v.pos.y - origin.y) * scale.y; };
    return {{x(a), x(b), x(c)}, {y(a), y(b), y(c)}};
}

// A box a pixel wider than the exact one on every side: the edge tests decide the pixels, this only bounds
// them, and floats spare the fixed-point work for triangles that are then skipped.
SoftRegion triangle_pixels(const Corners& c) {
    // One test for all six values: a NaN fails it too.
    const float reach = std::max({std::fabs(c.x[0]), std::fabs(c.x[1]), std::fabs(c.x[2]), std::fabs(c.y[0]),
                                  std::fabs(c.y[1]), std::fabs(c.y[2])});
    if (!(reach <= kMaxCoordinate) || std::isnan(c.x[0] + c.x[1] + c.x[2] + c.y[0] + c.y[1] + c.y[2]))
        return {0, 0, 0, 0};
    // Truncation is a floor here once the values are shifted to be positive.
    const auto lowest = [](const float(&v)[3]) {
        return static_cast<int>(std::min({v[0], v[1], v[2]}) + kMaxCoordinate) -
               static_cast<int>(kMaxCoordinate) - 1;
    };
    const auto highest = [](const float(&v)[3]) {
        return static_cast<int>(std::max({v[0], v[1], v[2]}) + kMaxCoordinate) -
               static_cast<int>(kMaxCoordinate) + 1;
    };
    return {lowest(c.x), lowest(c.y), highest(c.x), highest(c.y)};
}

// Rows counted from the bottom of the framebuffer, as OpenGL counts them, then turned top-down.
SoftRegion scissor_of(const ImDrawCmd& cmd, const ImDrawData& data, int target_width, int target_height) {
    const ImVec2 o = data.DisplayPos, s = data.FramebufferScale;
    const float min_x = (cmd.ClipRect.x - o.x) * s.x, min_y = (cmd.ClipRect.y - o.y) * s.y;
    const float max_x = (cmd.ClipRect.z - o.x) * s.x, max_y = (cmd.ClipRect.w - o.y) * s.y;
    if (max_x <= min_x || max_y <= min_y || !drawable(min_x) || !drawable(min_y) || !drawable(max_x) ||
        !drawable(max_y))
        return {0, 0, 0, 0};
    const float framebuffer_height = data.DisplaySize.y * s.y;
    if (!drawable(framebuffer_height)) return {0, 0, 0, 0};
    const int height = static_cast<int>(framebuffer_height);
    const int x0 = static_cast<int>(min_x), w = static_cast<int>(max_x - min_x);
    const int from_bottom = static_cast<int>(static_cast<float>(height) - max_y);
    const int h = static_cast<int>(max_y - min_y);
    const int y1 = height - from_bottom, y0 = y1 - h;
    return intersect({x0, y0, x0 + w, y1}, {0, 0, target_width, target_height});
}

bool as_rect(const ImDrawVert& a, const ImDrawVert& b, const ImDrawVert& c, const ImDrawVert& d, Rect& out) {
    if (a.col != b.col || a.col != c.col || a.col != d.col) return false;
    if (a.pos.y != b.pos.y || b.pos.x != c.pos.x || c.pos.y != d.pos.y || d.pos.x != a.pos.x) return false;
    if (a.uv.y != b.uv.y || b.uv.x != c.uv.x || c.uv.y != d.uv.y || d.uv.x != a.uv.x) return false;
    out = Rect{a.pos.x, a.pos.y, c.pos.x, c.pos.y, a.uv.x, a.uv.y, c.uv.x, c.uv.y, a.col};
    return true;
}

} // namespace tavirex::shell::soft
