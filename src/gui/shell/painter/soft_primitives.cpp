#include "gui/shell/painter/soft_primitives.h"

namespace tavirex::shell::soft {

SoftRegion rect_pixels(Rect& r) {
    if (r.x1 < r.x0) {
        std::swap(r.x0, r.x1);
        std::swap(r.swapped ? r.v0 : r.u0, r.swapped ? r.v1 : r.u1);
    }
    if (r.y1 < r.y0) {
        std::swap(r.y0, r.y1);
        std::swap(r.swapped ? r.u0 : r.v0, r.swapped ? r.u1 : r.v1);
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

namespace {

bool aligned(float p, float q) {
    return p == q || (drawable(p) && drawable(q) && to_fixed(p) == to_fixed(q));
}

} // namespace

bool as_rect(const ImDrawVert& a, const ImDrawVert& b, const ImDrawVert& c, const ImDrawVert& d, ImVec2 o,
             ImVec2 s, Rect& out) {
    if (a.col != b.col || a.col != c.col || a.col != d.col) return false;
    const ImDrawVert* v[4] = {&a, &b, &c, &d};
    float x[4], y[4];
    for (int i = 0; i < 4; ++i) {
        x[i] = (v[i]->pos.x - o.x) * s.x;
        y[i] = (v[i]->pos.y - o.y) * s.y;
    }
    // a and c are opposite corners; of b and d, one shares a's row and the other a's column.
    int in_row = 0, in_column = 0;
    if (aligned(y[0], y[1]) && aligned(x[1], x[2]) && aligned(y[2], y[3]) && aligned(x[3], x[0])) {
        in_row = 1;
        in_column = 3;
    } else if (aligned(x[0], x[1]) && aligned(y[1], y[2]) && aligned(x[2], x[3]) && aligned(y[3], y[0])) {
        in_row = 3;
        in_column = 1;
    } else {
        return false;
    }
    // A coordinate that follows x is the same down a column, one that follows y the same along a row.
    const ImVec2 ua = a.uv, uc = c.uv, ur = v[in_row]->uv, uk = v[in_column]->uv;
    const bool u_by_x = ua.x == uk.x && uc.x == ur.x, v_by_y = ua.y == ur.y && uc.y == uk.y;
    const bool u_by_y = ua.x == ur.x && uc.x == uk.x, v_by_x = ua.y == uk.y && uc.y == ur.y;
    if (!(u_by_x && v_by_y) && !(u_by_y && v_by_x)) return false;
    out = Rect{x[0], y[0], x[2], y[2], ua.x, ua.y, uc.x, uc.y, a.col, !(u_by_x && v_by_y)};
    return true;
}

} // namespace tavirex::shell::soft
