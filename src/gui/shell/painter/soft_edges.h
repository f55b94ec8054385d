#pragma once
// The edges of a triangle in the software painter's fixed point, and the run of pixels each row keeps
// inside them. Integer edge tests make two triangles sharing an edge never both draw (or both miss) a pixel
// on it: a pixel centre exactly on an edge belongs to the triangle only on a top or left edge.

#include "gui/shell/painter/soft_primitives.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>

namespace tavirex::shell::soft {

struct Edge {
    std::int64_t step_x, step_y, value; // value at the first pixel centre, biased by the fill rule
};

// The edge from a to b: positive on the inside of a triangle whose signed area is positive.
inline Edge edge(std::int64_t ax, std::int64_t ay, std::int64_t bx, std::int64_t by, std::int64_t px,
                 std::int64_t py) {
    const std::int64_t dx = bx - ax, dy = by - ay;
    const bool top_left = dy < 0 || (dy == 0 && dx > 0);
    return {-dy * kPixel, dx * kPixel, dx * (py - ay) - dy * (px - ax) - (top_left ? 0 : 1)};
}

// The pixels of a row inside every edge: each edge keeps the pixels where its value, growing by step_x a
// pixel from `value` at the row's first pixel, is not negative.
struct Span {
    int from, to; // [from, to)
    void narrow(const Edge& e, int first) {
        if (e.step_x == 0) {
            if (e.value < 0) to = from;
            return;
        }
        if (e.step_x > 0) {
            const std::int64_t start = first + ceil_div(-e.value, e.step_x);
            if (start > from) from = static_cast<int>(std::min<std::int64_t>(start, to));
        } else {
            const std::int64_t end = first + floor_div(e.value, -e.step_x) + 1;
            if (end < to) to = static_cast<int>(std::max<std::int64_t>(end, from));
        }
        if (to < from) to = from;
    }
    // The same run found by testing the pixels one by one.
    template <std::size_t N> void scan(const std::array<Edge, N>& edges, int first) {
        std::array<std::int64_t, N> w;
        for (std::size_t k = 0; k < N; ++k)
            w[k] = edges[k].value;
        const auto outside = [&w] {
            std::int64_t any = 0;
            for (const std::int64_t v : w)
                any |= v;
            return any < 0;
        };
        const auto step = [&] {
            for (std::size_t k = 0; k < N; ++k)
                w[k] += edges[k].step_x;
        };
        int x = first;
        for (; x < to && outside(); ++x)
            step();
        from = x;
        for (; x < to && !outside(); ++x)
            step();
        to = x;
    }
};

} // namespace tavirex::shell::soft
