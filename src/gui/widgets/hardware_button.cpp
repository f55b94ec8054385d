/*
 * Puts an invisible toolkit button at the cursor and paints the visible one over its rectangle.
 * The toolkit settles click, hover and hold first; hardware_button_look then turns that state and
 * the current theme into shapes and colours, which are drawn here from back to front. The click is
 * returned only after painting, so the button is drawn in the frame that reports it too.
 */
#include "gui/widgets/hardware_button.h"

#include "gui/widgets/hardware_button_look.h"
#include "gui/widgets/im_colour.h"

#include <algorithm>
#include <cfloat>

namespace tavirex {
namespace {

void fill(ImDrawList& draw, const RectF& r, Rgba8 colour, float radius) {
    draw.AddRectFilled(ImVec2(r.x0, r.y0), ImVec2(r.x1, r.y1), im_colour(colour), radius);
}

// Centres the text on the body rather than on the allocated rectangle, so the label sinks together
// with the body when the button is pressed in.
void label(ImDrawList& draw, ImFont* font, std::string_view text, const HardwareButtonLook& look) {
    const char* begin = text.data();
    const char* end = text.data() + text.size();
    const ImVec2 size = font->CalcTextSizeA(kHardwareButtonLabelSize, FLT_MAX, 0.0f, begin, end);
    const PointF c = look.body.centre();
    const ImVec2 at(c.x - size.x / 2, c.y - size.y / 2);
    const ImU32 colour = im_colour(look.label_colour);
    draw.AddText(font, kHardwareButtonLabelSize, at, colour, begin, end);
    if (look.bold_label)
        draw.AddText(font, kHardwareButtonLabelSize, ImVec2(at.x + 0.5f, at.y), colour, begin, end);
}

} // namespace

bool hardware_button(std::string_view text, bool lit, float width, float height, ImFont* font) {
    ImGui::PushID(text.data(), text.data() + text.size());
    // A zero-sized widget is refused by the toolkit: a window squeezed to nothing still gets a 1-point
    // button.
    const bool clicked =
        ImGui::InvisibleButton("##hardware_button", ImVec2(std::max(width, 1.0f), std::max(height, 1.0f)));
    // PopID leaves the toolkit's last item as it was, so the hover, rectangle and active queries
    // below still refer to the button. A widget submitted before them would take its place.
    ImGui::PopID();
    const bool hovered = ImGui::IsItemHovered();
    if (hovered) ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);

    const RectF rect = rect_of(ImGui::GetItemRectMin(), ImGui::GetItemRectMax());
    const HardwareButtonLook look =
        hardware_button_look(rect, lit, hovered, ImGui::IsItemActive(), current_theme_visuals());
    ImDrawList& draw = *ImGui::GetWindowDrawList();
    // The order matters: the body is filled after the shadow and the halo, so only their edges
    // stay visible around it, and the bevel must follow the body or be covered by it.
    fill(draw, look.shadow, look.shadow_colour, look.corner_radius);
    if (look.halo) fill(draw, *look.halo, look.halo_colour, look.halo_radius);
    fill(draw, look.body, look.body_fill, look.corner_radius);
    for (const LineF& line : look.bevel)
        draw.AddLine(im_vec2(line.from), im_vec2(line.to), im_colour(look.bevel_colour), look.bevel_width);
    draw.AddRect(ImVec2(look.body.x0, look.body.y0), ImVec2(look.body.x1, look.body.y1),
                 im_colour(look.outline_colour), look.corner_radius, 0, 1.0f);
    if (look.hover_overlay) fill(draw, look.body, look.overlay_colour, look.corner_radius);
    label(draw, font ? font : ImGui::GetFont(), text, look);
    return clicked;
}

} // namespace tavirex
