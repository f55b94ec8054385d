#pragma once
// The painted lamps: a filled circle, an optional halo behind it, an outline and an optional highlight dot.

#include "gui/theme/colour.h"
#include "gui/widgets/paint_shapes.h"

#include <optional>

namespace tavirex {

struct LampDisc {
    float radius = 0;
    Rgba8 colour; // premultiplied, as the painter receives it
};

struct LampLook {
    float size = 0; // the square the lamp takes in the layout
    std::optional<LampDisc> halo;
    LampDisc body;
    LampDisc outline; // drawn as a circle stroke
    float outline_width = 1;
    std::optional<LampDisc> highlight;
    PointF highlight_offset; // from the centre
};

// The main bar's lamp: green when the radio answers, red otherwise.
LampLook status_lamp_look(bool on);

// The lamp of a VFO row: green when the VFO is active, grey otherwise.
LampLook small_lamp_look(bool on);

// The compact bar's lamp: grey with no halo, amber while the radio is silent, green once synchronised.
LampLook compact_lamp_look(bool connected, bool synced);

} // namespace tavirex
