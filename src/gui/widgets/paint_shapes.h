#pragma once
// Plain geometry for the painted widgets, in the toolkit's logical points (y grows downwards).

namespace tavirex {

struct PointF {
    float x = 0;
    float y = 0;
    constexpr bool operator==(const PointF&) const = default;
};

struct RectF {
    float x0 = 0;
    float y0 = 0;
    float x1 = 0;
    float y1 = 0;

    constexpr RectF moved(float dx, float dy) const { return {x0 + dx, y0 + dy, x1 + dx, y1 + dy}; }
    constexpr RectF grown(float d) const { return {x0 - d, y0 - d, x1 + d, y1 + d}; }
    constexpr PointF centre() const { return {(x0 + x1) / 2, (y0 + y1) / 2}; }
    constexpr bool operator==(const RectF&) const = default;
};

struct LineF {
    PointF from;
    PointF to;
    constexpr bool operator==(const LineF&) const = default;
};

} // namespace tavirex
