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

SoftRegion pixel_bounds(float min_x, float min_y, float max_x, float max_y) {
    // One test for all four values: a NaN fails it too.
    const float reach = std::max({std::fabs(min_x), std::fabs(min_y), std::fabs(max_x), std::fabs(max_y)});
    if (!(reach <= kMaxCoordinate) || std::isnan(min_x + min_y + max_x + max_y)) return {0, 0, 0, 0};
    // Truncation is a floor once the values are shifted to be positive; floats spare the fixed-point work for
    // primitives that are then skipped.
    const auto floor_of = [](float v) {
        return static_cast<int>(v + kMaxCoordinate) - static_cast<int>(kMaxCoordinate);
    };
    return {floor_of(min_x) - 1, floor_of(min_y) - 1, floor_of(max_x) + 1, floor_of(max_y) + 1};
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
