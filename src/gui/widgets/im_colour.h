#pragma once
// Our colours and rectangles in the toolkit's terms.

#include "gui/theme/colour.h"
#include "gui/widgets/paint_shapes.h"

#include <imgui.h>

namespace tavirex {

// A premultiplied (or opaque) colour as the toolkit's straight-alpha packed colour, faded by the style's
// alpha (so painted widgets grey out in a disabled scope like the toolkit's own).
ImU32 im_colour(Rgba8 premultiplied);

inline ImVec4 im_vec4(RgbaF c) {
    return ImVec4(c.r, c.g, c.b, c.a);
}
inline ImVec2 im_vec2(PointF p) {
    return ImVec2(p.x, p.y);
}
inline RectF rect_of(ImVec2 min, ImVec2 max) {
    return RectF{min.x, min.y, max.x, max.y};
}

} // namespace tavirex
