/*
 * Builds a complete toolkit style from a theme index by copying slot colours and sizes over a
 * default style. apply_theme then installs it and records the index, so toolkit widgets and
 * painted ones follow the same theme.
 */
#include "gui/theme/theme_style.h"

#include "gui/theme/theme_slots.h"
#include "gui/theme/theme_visuals.h"
#include "gui/widgets/im_colour.h"

namespace tavirex {

// The colours are copied by index, so a slot inserted or moved in the toolkit's list would shift
// those after it. The count catches additions; the anchors below catch shifts that leave the count
// unchanged.
static_assert(kStyleSlotCount == ImGuiCol_COUNT, "the style slots follow the toolkit's colour list");
static_assert(static_cast<int>(StyleSlot::Text) == ImGuiCol_Text);
static_assert(static_cast<int>(StyleSlot::Button) == ImGuiCol_Button);
static_assert(static_cast<int>(StyleSlot::Header) == ImGuiCol_Header);
static_assert(static_cast<int>(StyleSlot::Tab) == ImGuiCol_Tab);
static_assert(static_cast<int>(StyleSlot::TableHeaderBg) == ImGuiCol_TableHeaderBg);
static_assert(static_cast<int>(StyleSlot::ModalWindowDimBg) == ImGuiCol_ModalWindowDimBg);

ImGuiStyle make_theme_style(std::size_t theme_index) {
    const ThemeVisuals& visuals = theme_visuals(theme_index);
    ImGuiStyle style;
    const StyleSlotColours colours = style_slot_colours(visuals);
    for (std::size_t i = 0; i < kStyleSlotCount; ++i)
        style.Colors[i] = im_vec4(colours[i]);
    const StyleMetrics m = style_metrics(visuals);
    style.WindowRounding = m.window_rounding;
    style.WindowBorderSize = m.window_border_size;
    style.PopupRounding = m.popup_rounding;
    style.PopupBorderSize = m.popup_border_size;
    style.FrameRounding = m.frame_rounding;
    style.FrameBorderSize = m.frame_border_size;
    style.GrabRounding = m.grab_rounding;
    style.TabRounding = m.tab_rounding;
    return style;
}

void apply_theme(ImGuiStyle& style, std::size_t theme_index) {
    // Sizes or colours changed on this style elsewhere are lost here, so adjustments have to come
    // after this call.
    style = make_theme_style(theme_index);
    set_current_theme(theme_index);
}

} // namespace tavirex
