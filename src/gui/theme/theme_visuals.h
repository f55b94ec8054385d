#pragma once
// The four colour themes as data: every visual setting the style takes, per theme, in the painter's terms
// (premultiplied bytes, stroke widths, roundings). The toolkit's style is built from this every frame.

#include "gui/theme/colour.h"

#include <cstddef>

namespace tavirex {

// Indexes of the themes, as `selected_theme` stores them.
inline constexpr std::size_t kThemeDark = 0;
inline constexpr std::size_t kThemeMediumDark = 1;
inline constexpr std::size_t kThemeColorful = 2;
inline constexpr std::size_t kThemeLight = 3;
inline constexpr std::size_t kThemeCount = 4;

struct Stroke {
    float width = 0;
    Rgba8 colour;
    constexpr bool operator==(const Stroke&) const = default;
};

// The look of a widget in one interaction state.
struct WidgetLook {
    Rgba8 bg_fill;
    Rgba8 weak_bg_fill; // buttons and other light frames
    Stroke bg_stroke;   // the frame's border
    float rounding = 0;
    Stroke fg_stroke; // text and icons
    float expansion = 0;
};

struct Shadow {
    float offset_x = 0;
    float offset_y = 0;
    float blur = 0;
    float spread = 0;
    Rgba8 colour;
};

struct ThemeVisuals {
    WidgetLook noninteractive; // labels, frames
    WidgetLook inactive;       // a widget at rest
    WidgetLook hovered;
    WidgetLook active; // pressed, or selected and lit
    Rgba8 selection_bg;
    Rgba8 hyperlink;
    Rgba8 faint_bg; // additive grey
    Rgba8 extreme_bg;
    float window_rounding = 0;
    Shadow window_shadow;
    Rgba8 window_fill;
    Stroke window_stroke;
    float menu_rounding = 0;
    Rgba8 panel_fill;
    bool handle_shape_circle = true;
    bool dark_mode = true; // light text on dark fills (every theme but Light)
};

// The visuals of a theme; an index that names no theme gives the dark one.
const ThemeVisuals& theme_visuals(std::size_t theme_index);

// The theme applied to the style in this frame, shared by every window: painted widgets take their state
// colours from it. Set when the theme is applied.
void set_current_theme(std::size_t theme_index);
const ThemeVisuals& current_theme_visuals();

} // namespace tavirex
