#include "gui/widgets/im_colour.h"

namespace tavirex {

ImU32 im_colour(Rgba8 premultiplied) {
    const Rgba8 c = straight_from_premultiplied(premultiplied);
    // Greyed like the toolkit's own widgets inside a disabled scope.
    const float alpha = ImGui::GetCurrentContext() ? ImGui::GetStyle().Alpha : 1.0f;
    return IM_COL32(c.r, c.g, c.b, static_cast<int>(c.a * alpha + 0.5f));
}

} // namespace tavirex
