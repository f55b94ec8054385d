/*
 * Works out where the parts of the button go and in which colours, without drawing. Being lit
 * selects the theme colours, the halo and the bold label, while being lit or held selects the
 * sunken body and the dark bevel. A held unlit button therefore moves like a lit one but keeps its
 * inactive colours.
 */
#include "gui/widgets/hardware_button_look.h"

namespace tavirex {
namespace {

constexpr std::uint8_t kHaloOpacity = 35;

} // namespace

HardwareButtonLook hardware_button_look(RectF r, bool lit, bool hovered, bool held,
                                        const ThemeVisuals& theme) {
    const WidgetLook& state = lit ? theme.active : theme.inactive;
    const bool pressed_in = lit || held;
    HardwareButtonLook look;
    // Offset from the allocated rectangle, not from the body, so the shadow stays put: it shows
    // 1.5 points below a raised body and 0.5 below a pressed one.
    look.shadow = r.moved(0, 1.5f);
    look.shadow_colour = rgb_hex(0x0f0f12);
    look.body = pressed_in ? r.moved(0, 1) : r;
    look.body_fill = state.bg_fill;
    if (lit) {
        look.halo = look.body.grown(2);
        look.halo_colour = premultiply_in_linear_light(state.bg_fill, kHaloOpacity);
    }
    if (pressed_in) {
        // Measured from the unmoved rectangle: the pressed body starts at y0 + 1, so y0 + 2 is
        // again one point inside its top edge.
        look.bevel = {LineF{{r.x0 + 1, r.y0 + 2}, {r.x1 - 1, r.y0 + 2}},
                      LineF{{r.x0 + 1, r.y0 + 2}, {r.x0 + 1, r.y1}}};
        look.bevel_width = 1.2f;
        look.bevel_colour = rgb_hex(0x0a0a0c);
    } else {
        look.bevel = {LineF{{r.x0 + 1, r.y0 + 1}, {r.x1 - 1, r.y0 + 1}},
                      LineF{{r.x0 + 1, r.y0 + 1}, {r.x0 + 1, r.y1 - 1}}};
        look.bevel_width = 1.0f;
        look.bevel_colour = rgb_hex(0x5a5a5f);
    }
    look.outline_colour = rgb_hex(0x1e1e23);
    look.hover_overlay = !lit && hovered;
    look.overlay_colour = premultiplied_hex(0x4545450f);
    look.label_colour = state.fg_stroke.colour;
    look.bold_label = lit;
    return look;
}

} // namespace tavirex
