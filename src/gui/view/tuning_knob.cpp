// The on-screen tuning knob: dragging it right or up tunes forward, one step per 5 points; the dot shows the
// knob's angle.

#include "gui/view/im_colour.h"
#include "gui/view/vfo_actions.h"
#include "gui/view/vfo_parts.h"

#include <cmath>

namespace tavirex {
namespace {

constexpr ImVec2 kKnobArea{120, 100};
constexpr float kIndicatorDistance = 33;

void disc(ImDrawList& draw, ImVec2 c, float radius, Rgba8 fill) {
    draw.AddCircleFilled(c, radius, im_colour(fill));
}

void ring(ImDrawList& draw, ImVec2 c, float radius, float width, Rgba8 colour) {
    draw.AddCircle(c, radius, im_colour(colour), 0, width);
}

void draw_knob(ImVec2 c, float angle) {
    ImDrawList& draw = *ImGui::GetWindowDrawList();
    disc(draw, c, 50, {15, 15, 18, 255});
    disc(draw, c, 48, {45, 45, 48, 255});
    ring(draw, c, 44, 1.5f, {30, 30, 35, 255});
    ring(draw, c, 40, 1.0f, {55, 55, 58, 255});
    disc(draw, c, 38, {25, 25, 28, 255});
    // Screen y grows downwards: angle 0 is at the right and a growing angle turns clockwise.
    const ImVec2 dot(c.x + kIndicatorDistance * std::cos(angle), c.y + kIndicatorDistance * std::sin(angle));
    disc(draw, dot, 7, {10, 10, 12, 255});
    ring(draw, dot, 7, 1.5f, {85, 85, 90, 255});
}

} // namespace

void tuning_knob(VfoUi& ui, float left, float width) {
    centre_next_item(left, width, kKnobArea.x);
    ImGui::InvisibleButton("##tuning_knob", kKnobArea);
    if (ImGui::IsItemActive()) {
        const ImVec2 delta = ImGui::GetIO().MouseDelta;
        apply_knob_drag(ui.state, ui.port, delta.x, delta.y);
    }
    // The toolkit has no grab hand; the move shape says "drag me" the same way.
    if (ImGui::IsItemHovered() || ImGui::IsItemActive()) ImGui::SetMouseCursor(ImGuiMouseCursor_ResizeAll);
    const ImVec2 min = ImGui::GetItemRectMin();
    const ImVec2 max = ImGui::GetItemRectMax();
    draw_knob(ImVec2((min.x + max.x) / 2, (min.y + max.y) / 2), ui.state.knob_angle);
}

} // namespace tavirex
