#pragma once
// The shapes of the bevelled push button used for every radio switch: where its shadow, halo, body, bevel
// lines and hover overlay go and in which colours, for a rectangle and an interaction state.

#include "gui/theme/colour.h"
#include "gui/theme/theme_visuals.h"
#include "gui/widgets/paint_shapes.h"

#include <array>
#include <optional>

namespace tavirex {

inline constexpr float kHardwareButtonLabelSize = 11;

struct HardwareButtonLook {
    RectF shadow;
    Rgba8 shadow_colour;
    std::optional<RectF> halo; // lit only
    Rgba8 halo_colour;         // premultiplied
    RectF body;
    Rgba8 body_fill;
    std::array<LineF, 2> bevel{};
    float bevel_width = 0;
    Rgba8 bevel_colour;
    Rgba8 outline_colour;
    bool hover_overlay = false;
    Rgba8 overlay_colour; // premultiplied
    Rgba8 label_colour;
    bool bold_label = false; // drawn twice, the second time 0.5 to the right
    float corner_radius = 4;
    float halo_radius = 5;
};

// `rect` is the allocated rectangle; lit takes the theme's active colours and unlit its inactive ones.
HardwareButtonLook hardware_button_look(RectF rect, bool lit, bool hovered, bool held,
                                        const ThemeVisuals& theme);

} // namespace tavirex
