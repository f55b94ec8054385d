#pragma once
// How the software painter reads ImGui's draw data: vertices in target pixels snapped to 1/256 of a pixel,
// the scissor of a command, and the walk over a command's indices that hands on each axis-aligned rectangle
// (four corners a b c d in order round it, with the indices a b c, a c d as ImGui writes rectangles or a b c,
// d c a as it writes textured lines) whole and every other triangle alone. Drawing
// and damage tracking walk the same way, so they agree on which pixels a primitive can touch.

#include "gui/shell/painter/soft_raster.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <imgui.h>
#include <type_traits>
#include <utility>

namespace tavirex::shell::soft {

// Vertices snap to 1/256 of a pixel, as a GPU's rasteriser does; edges are then exact integer tests, so two
// triangles sharing an edge never both draw (or both miss) a pixel on it.
inline constexpr int kSubpixelBits = 8;
inline constexpr std::int64_t kPixel = std::int64_t{1} << kSubpixelBits;
inline constexpr std::int64_t kHalf = kPixel / 2;
// A vertex farther out than this is not drawn: no window is that large, and the fixed-point products stay far
// inside 64 bits.
inline constexpr float kMaxCoordinate = 1 << 20;

inline std::int64_t floor_div(std::int64_t a, std::int64_t b) {
    const std::int64_t q = a / b;
    return (a % b != 0 && a < 0) ? q - 1 : q;
}
inline std::int64_t ceil_div(std::int64_t a, std::int64_t b) {
    return -floor_div(-a, b);
}
// Rounds to the nearest 1/256 (halves up); written out because the library's rounding is a call.
inline std::int64_t to_fixed(float v) {
    const double d = static_cast<double>(v) * static_cast<double>(kPixel) + 0.5;
    const auto i = static_cast<std::int64_t>(d);
    return d < static_cast<double>(i) ? i - 1 : i;
}
inline bool drawable(float v) {
    return std::isfinite(v) && std::fabs(v) <= kMaxCoordinate;
}
// The pixels whose centres lie in [from, to) along one axis (fixed point), as a half-open range.
inline std::pair<int, int> covered(std::int64_t from, std::int64_t to) {
    return {static_cast<int>(ceil_div(from - kHalf, kPixel)), static_cast<int>(ceil_div(to - kHalf, kPixel))};
}

// The pixels whose centres lie in [min, max] (fixed point) on both axes.
inline SoftRegion centres_within(std::int64_t min_x, std::int64_t min_y, std::int64_t max_x,
                                 std::int64_t max_y) {
    // Arithmetic shifts divide rounding down; a centre lies half a pixel past the pixel's corner.
    const auto first = [](std::int64_t v) { return static_cast<int>(-((kHalf - v) >> kSubpixelBits)); };
    const auto last = [](std::int64_t v) { return static_cast<int>((v - kHalf) >> kSubpixelBits); };
    return {first(min_x), first(min_y), last(max_x) + 1, last(max_y) + 1};
}

inline long long area(const SoftRegion& r) {
    return static_cast<long long>(r.x1 - r.x0) * (r.y1 - r.y0);
}

inline SoftRegion intersect(const SoftRegion& a, const SoftRegion& b) {
    return {std::max(a.x0, b.x0), std::max(a.y0, b.y0), std::min(a.x1, b.x1), std::min(a.y1, b.y1)};
}

// An axis-aligned rectangle in target pixels, texture coordinates varying along each axis, one colour: u
// along x and v along y, or the other way round (`swapped`: ImGui's horizontal textured lines).
struct Rect {
    float x0, y0, x1, y1;
    float u0, v0, u1, v1; // at (x0, y0) and at (x1, y1)
    ImU32 colour;
    bool swapped = false;
};

// The pixels a rectangle covers (its edges ordered), unclipped.
SoftRegion rect_pixels(Rect& r);
// A box of target pixels holding every pixel a primitive whose corners lie in [min, max] can touch, a pixel
// wider than the exact one on every side (the edge tests decide the pixels; this only bounds them); empty
// when a bound is not drawable.
SoftRegion pixel_bounds(float min_x, float min_y, float max_x, float max_y);

// How many of a command's indices the index buffer really holds.
inline std::size_t command_index_count(const ImDrawList& list, const ImDrawCmd& cmd) {
    return std::min<std::size_t>(
        cmd.ElemCount,
        static_cast<std::size_t>(std::max(list.IdxBuffer.Size - static_cast<int>(cmd.IdxOffset), 0)));
}

// The scissor the OpenGL back end sets for a command, within the target.
SoftRegion scissor_of(const ImDrawCmd& cmd, const ImDrawData& data, int target_width, int target_height);

// The rectangle four corners in order make, in target pixels (vertices at origin o, scale s); false when they
// do not make one. Corners that snap to one row or column of 1/256 pixel count as aligned: ImGui's lines
// leave float noise in their normals.
bool as_rect(const ImDrawVert& a, const ImDrawVert& b, const ImDrawVert& c, const ImDrawVert& d, ImVec2 o,
             ImVec2 s, Rect& out);

// The box of the vertices added to it, in ImGui's coordinates; empty until the first.
struct VertexBox {
    float min_x = INFINITY, min_y = INFINITY, max_x = -INFINITY, max_y = -INFINITY;
    void add(ImVec2 p) {
        min_x = std::min(min_x, p.x);
        max_x = std::max(max_x, p.x);
        min_y = std::min(min_y, p.y);
        max_y = std::max(max_y, p.y);
    }
    bool empty() const { return !(min_x <= max_x); }
};

// The walk below looks at this many indices at a time before their primitives, when it may pass over them.
inline constexpr std::size_t kCullIndices = 48;

// Calls on_rect(Rect&, const ImDrawVert* const corners[4]) or on_triangle(a, b, c) for each primitive of the
// command in order; indices out of the vertex buffer are skipped. Two triangles a b c and c d a that are no
// rectangle are first offered whole to on_quad(a, b, c, d), which returns whether it took them. Unless
// `outside` is nullptr, every kCullIndices indices outside(const VertexBox&) is given the box of the next
// ones' vertices (in ImGui's coordinates); where it says the box draws nothing, they are passed over. A
// rectangle cut by that boundary lies wholly outside (its first triangle holds two opposite corners); the
// rest of a parallelogram then goes alone to on_triangle.
template <class Outside, class OnRect, class OnQuad, class OnTriangle>
void for_each_primitive(const ImDrawData& data, const ImDrawList& list, const ImDrawCmd& cmd,
                        Outside&& outside, OnRect&& on_rect, OnQuad&& on_quad, OnTriangle&& on_triangle) {
    const ImVec2 o = data.DisplayPos, s = data.FramebufferScale;
    const ImDrawVert* vertices = list.VtxBuffer.Data;
    const auto vertex_count = static_cast<std::size_t>(list.VtxBuffer.Size);
    const ImDrawIdx* indices = list.IdxBuffer.Data + cmd.IdxOffset;
    const std::size_t count = command_index_count(list, cmd);
    const auto index = [&](std::size_t i) { return static_cast<std::size_t>(indices[i]) + cmd.VtxOffset; };
    std::size_t i = 0, next_look = 0;
    while (i + 3 <= count) {
        if constexpr (!std::is_same_v<std::decay_t<Outside>, std::nullptr_t>) {
            if (i >= next_look) {
                next_look = std::min(count, i + kCullIndices);
                VertexBox box;
                for (std::size_t k = i; k < next_look; ++k) {
                    const std::size_t at = index(k);
                    if (at < vertex_count) box.add(vertices[at].pos);
                }
                // Without a vertex nothing is drawn.
                if (box.empty() || outside(box)) {
                    i = next_look;
                    continue;
                }
            }
        }
        const std::size_t a = index(i), b = index(i + 1), c = index(i + 2);
        if (a >= vertex_count || b >= vertex_count || c >= vertex_count) {
            i += 3;
            continue;
        }
        const std::size_t d_at = i + 6 > count                            ? vertex_count
                                 : index(i + 3) == a && index(i + 4) == c ? index(i + 5)
                                 : index(i + 4) == c && index(i + 5) == a ? index(i + 3)
                                                                          : vertex_count;
        if (d_at < vertex_count) {
            const ImDrawVert& d = vertices[d_at];
            Rect r{};
            if (as_rect(vertices[a], vertices[b], vertices[c], d, o, s, r)) {
                if (drawable(r.x0) && drawable(r.x1) && drawable(r.y0) && drawable(r.y1)) {
                    const ImDrawVert* const quad[4] = {&vertices[a], &vertices[b], &vertices[c], &d};
                    on_rect(r, quad);
                }
                i += 6;
                continue;
            }
        }
        // ImGui's thick lines write their bands as a b c, c d a.
        if (i + 6 <= count && index(i + 3) == c && index(i + 5) == a && index(i + 4) < vertex_count &&
            on_quad(vertices[a], vertices[b], vertices[c], vertices[index(i + 4)])) {
            i += 6;
            continue;
        }
        on_triangle(vertices[a], vertices[b], vertices[c]);
        i += 3;
    }
}

// The same walk over every primitive, with every quadrilateral left to on_triangle.
template <class OnRect, class OnTriangle>
void for_each_primitive(const ImDrawData& data, const ImDrawList& list, const ImDrawCmd& cmd,
                        OnRect&& on_rect, OnTriangle&& on_triangle) {
    for_each_primitive(
        data, list, cmd, nullptr, on_rect,
        [](const ImDrawVert&, const ImDrawVert&, const ImDrawVert&, const ImDrawVert&) { return false; },
        on_triangle);
}

} // namespace tavirex::shell::soft
