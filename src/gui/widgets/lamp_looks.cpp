/*
 * Describes the lamps as radii and colours for a given state, leaving the drawing to the painter.
 * An optional disc that stays unset is not painted. Each halo fits in the lamp's layout square,
 * for example 13 points across in the status lamp's 14, so it doesn't spill over neighbouring
 * widgets.
 */
#include "gui/widgets/lamp_looks.h"

namespace tavirex {
namespace {

constexpr Rgba8 kGreen = rgb_hex(0x00e676);
constexpr Rgba8 kOutline = rgb_hex(0x1e1e23);
constexpr Rgba8 kGreenHalo = premultiplied_hex(0x00632f28);

} // namespace

LampLook status_lamp_look(bool on) {
    LampLook look;
    look.size = 14;
    look.halo = LampDisc{6.5f, on ? kGreenHalo : premultiplied_hex(0x62131128)};
    look.body = LampDisc{4, on ? kGreen : rgb_hex(0xe53935)};
    look.outline = LampDisc{4, kOutline};
    return look;
}

LampLook small_lamp_look(bool on) {
    LampLook look;
    look.size = 12;
    if (on) look.halo = LampDisc{5.5f, kGreenHalo};
    look.body = LampDisc{3.5f, on ? kGreen : rgb_hex(0x505055)};
    look.outline = LampDisc{3.5f, kOutline};
    return look;
}

LampLook compact_lamp_look(bool connected, bool synced) {
    LampLook look;
    look.size = 28;
    // Tested first, so `synced` counts only while connected: (false, true) still gives the grey
    // lamp.
    if (!connected) {
        look.body = LampDisc{7, rgb_hex(0x787882)};
    } else if (synced) {
        look.halo = LampDisc{12, premultiplied_hex(0x00783a3c)};
        look.body = LampDisc{7, kGreen};
    } else {
        look.halo = LampDisc{12, premultiplied_hex(0x7a500032)};
        look.body = LampDisc{7, rgb_hex(0xffab00)};
    }
    look.outline = LampDisc{7.5f, rgb_hex(0x282832)};
    look.highlight = LampDisc{2, premultiplied_hex(0xdbdbdbb4)};
    // Up and to the left of the centre. The dot reaches about 4.8 from the centre, well inside the
    // body's radius of 7.
    look.highlight_offset = PointF{-2, -2};
    return look;
}

} // namespace tavirex
