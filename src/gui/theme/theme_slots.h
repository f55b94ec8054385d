#pragma once
// How a theme's visuals land in the toolkit's style: one straight-alpha RGBA colour per colour slot of the
// style (the slots in the toolkit's own order) and the sizes the style has room for. Shadows, expansions, the
// hyperlink, warning and text-cursor colours have no slot there; painted widgets read them from the visuals.

#include "gui/theme/colour.h"
#include "gui/theme/theme_visuals.h"

#include <array>
#include <cstddef>

namespace tavirex {

// The toolkit's colour slots, in its order (checked against it where the style is built).
enum class StyleSlot : std::size_t {
    Text,
    TextDisabled,
    WindowBg,
    ChildBg,
    PopupBg,
    Border,
    BorderShadow,
    FrameBg,
    FrameBgHovered,
    FrameBgActive,
    TitleBg,
    TitleBgActive,
    TitleBgCollapsed,
    MenuBarBg,
    ScrollbarBg,
    ScrollbarGrab,
    ScrollbarGrabHovered,
    ScrollbarGrabActive,
    CheckMark,
    SliderGrab,
    SliderGrabActive,
    Button,
    ButtonHovered,
    ButtonActive,
    Header,
    HeaderHovered,
    HeaderActive,
    Separator,
    SeparatorHovered,
    SeparatorActive,
    ResizeGrip,
    ResizeGripHovered,
    ResizeGripActive,
    Tab,
    TabHovered,
    TabActive,
    TabUnfocused,
    TabUnfocusedActive,
    PlotLines,
    PlotLinesHovered,
    PlotHistogram,
    PlotHistogramHovered,
    TableHeaderBg,
    TableBorderStrong,
    TableBorderLight,
    TableRowBg,
    TableRowBgAlt,
    TextSelectedBg,
    DragDropTarget,
    NavHighlight,
    NavWindowingHighlight,
    NavWindowingDimBg,
    ModalWindowDimBg,
    Count
};

inline constexpr std::size_t kStyleSlotCount = static_cast<std::size_t>(StyleSlot::Count);

using StyleSlotColours = std::array<RgbaF, kStyleSlotCount>;

// Every slot's colour for these visuals.
StyleSlotColours style_slot_colours(const ThemeVisuals& visuals);

inline const RgbaF& slot_colour(const StyleSlotColours& colours, StyleSlot slot) {
    return colours[static_cast<std::size_t>(slot)];
}

// The style's sizes that the visuals set; the toolkit's defaults stand for the rest.
struct StyleMetrics {
    float window_rounding = 0;
    float window_border_size = 0;
    float popup_rounding = 0;
    float popup_border_size = 0;
    float frame_rounding = 0;
    float frame_border_size = 0; // the border of a widget at rest: none
    float grab_rounding = 0;     // round slider handles
    float tab_rounding = 0;
};

StyleMetrics style_metrics(const ThemeVisuals& visuals);

} // namespace tavirex
