/*
 * Paints a lamp at the cursor from its look: the square is reserved in the layout, then the discs
 * are drawn around its centre, halo first and highlight last. The status and VFO lamps differ only
 * in the look they pass on.
 */
#include "gui/widgets/lamps.h"

#include "gui/widgets/im_colour.h"
#include "gui/widgets/lamp_looks.h"

namespace tavirex {

void draw_lamp(const LampLook& look) {
    // Read before Dummy, which moves the cursor on to the next widget's place.
    const ImVec2 origin = ImGui::GetCursorScreenPos();
    ImGui::Dummy(ImVec2(look.size, look.size));
    const ImVec2 c(origin.x + look.size / 2, origin.y + look.size / 2);
    ImDrawList& draw = *ImGui::GetWindowDrawList();
    if (look.halo) draw.AddCircleFilled(c, look.halo->radius, im_colour(look.halo->colour));
    draw.AddCircleFilled(c, look.body.radius, im_colour(look.body.colour));
    draw.AddCircle(c, look.outline.radius, im_colour(look.outline.colour), 0, look.outline_width);
    if (look.highlight)
        draw.AddCircleFilled(ImVec2(c.x + look.highlight_offset.x, c.y + look.highlight_offset.y),
                             look.highlight->radius, im_colour(look.highlight->colour));
}

void draw_status_lamp(bool on) {
    draw_lamp(status_lamp_look(on));
}

void draw_small_lamp(bool on) {
    draw_lamp(small_lamp_look(on));
}

} // namespace tavirex
