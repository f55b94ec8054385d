/*
 * Translates a theme's visuals into the values the toolkit's style takes. One function fills an
 * array of colours indexed by StyleSlot, the other picks out the sizes. Both depend on nothing but
 * the visuals passed in and keep no state. Colours pass through one of two helpers on the way:
 * straight() undoes premultiplication, while tinted() puts a chosen alpha on a colour.
 */
#include "gui/theme/theme_slots.h"

namespace tavirex {
namespace {

constexpr float kGrabMinSize = 12; // the toolkit's default handle size: half of it makes a round handle
// Shared by the selected header, both selected tab slots and the text selection, so a change here
// shows in all of them.
constexpr float kTintAlpha = 0.35f;

// The visuals hold premultiplied bytes but the style's slots take straight alpha; passed on
// unconverted, a translucent colour would be multiplied by its alpha twice and come out too dark.
RgbaF straight(Rgba8 premultiplied) {
    return to_float(straight_from_premultiplied(premultiplied));
}

// Replaces the alpha and leaves the colour channels as they are. It skips the conversion
// straight() makes, so it expects an opaque colour, whose premultiplied and straight bytes are
// equal.
RgbaF tinted(Rgba8 colour, float alpha) {
    RgbaF c = to_float(colour);
    c.a = alpha;
    return c;
}

} // namespace

StyleSlotColours style_slot_colours(const ThemeVisuals& v) {
    // Value-initialised, so a slot with no set() call below would keep RgbaF's default. The
    // compiler does not notice such a gap: a slot added to the enum needs its own line here.
    StyleSlotColours c{};
    // Writes by slot name, so the order of the calls below is free and the enum alone decides each
    // colour's index.
    auto set = [&c](StyleSlot slot, RgbaF colour) { c[static_cast<std::size_t>(slot)] = colour; };
    const RgbaF transparent{0, 0, 0, 0};
    // A selected row or tab is tinted with the selection colour, so the state's text stays readable on it.
    const RgbaF selected = tinted(v.selection_bg, kTintAlpha);

    set(StyleSlot::Text, straight(v.inactive.fg_stroke.colour));
    set(StyleSlot::TextDisabled, straight(v.noninteractive.fg_stroke.colour));
    set(StyleSlot::WindowBg, straight(v.panel_fill)); // each native window's body is a panel
    set(StyleSlot::ChildBg, transparent);
    set(StyleSlot::PopupBg, straight(v.window_fill));
    set(StyleSlot::Border, straight(v.window_stroke.colour));
    set(StyleSlot::BorderShadow, transparent);
    set(StyleSlot::FrameBg, straight(v.inactive.bg_fill));
    set(StyleSlot::FrameBgHovered, straight(v.hovered.bg_fill));
    set(StyleSlot::FrameBgActive, straight(v.hovered.bg_fill)); // the handle, not the rail, lights up
    set(StyleSlot::TitleBg, straight(v.window_fill));
    set(StyleSlot::TitleBgActive, straight(v.window_fill));
    set(StyleSlot::TitleBgCollapsed, straight(v.window_fill));
    set(StyleSlot::MenuBarBg, straight(v.panel_fill));
    set(StyleSlot::ScrollbarBg, straight(v.extreme_bg));
    set(StyleSlot::ScrollbarGrab, straight(v.inactive.bg_fill));
    set(StyleSlot::ScrollbarGrabHovered, straight(v.hovered.bg_fill));
    set(StyleSlot::ScrollbarGrabActive, straight(v.active.bg_fill));
    set(StyleSlot::CheckMark, straight(v.inactive.fg_stroke.colour));
    set(StyleSlot::SliderGrab, straight(v.inactive.fg_stroke.colour));
    set(StyleSlot::SliderGrabActive, straight(v.active.bg_fill));
    set(StyleSlot::Button, straight(v.inactive.weak_bg_fill));
    set(StyleSlot::ButtonHovered, straight(v.hovered.weak_bg_fill));
    set(StyleSlot::ButtonActive, straight(v.active.weak_bg_fill));
    set(StyleSlot::Header, selected);
    set(StyleSlot::HeaderHovered, straight(v.hovered.weak_bg_fill));
    set(StyleSlot::HeaderActive, straight(v.active.weak_bg_fill));
    set(StyleSlot::Separator, straight(v.noninteractive.bg_stroke.colour));
    set(StyleSlot::SeparatorHovered, straight(v.hovered.bg_stroke.colour));
    set(StyleSlot::SeparatorActive, straight(v.active.bg_fill));
    set(StyleSlot::ResizeGrip, straight(v.noninteractive.bg_stroke.colour));
    set(StyleSlot::ResizeGripHovered, straight(v.hovered.bg_stroke.colour));
    set(StyleSlot::ResizeGripActive, straight(v.active.bg_fill));
    set(StyleSlot::Tab, straight(v.inactive.weak_bg_fill));
    set(StyleSlot::TabHovered, straight(v.hovered.weak_bg_fill));
    set(StyleSlot::TabActive, selected);
    set(StyleSlot::TabUnfocused, straight(v.inactive.weak_bg_fill));
    set(StyleSlot::TabUnfocusedActive, selected);
    set(StyleSlot::PlotLines, straight(v.inactive.fg_stroke.colour));
    set(StyleSlot::PlotLinesHovered, straight(v.hovered.fg_stroke.colour));
    set(StyleSlot::PlotHistogram, straight(v.active.bg_fill));
    set(StyleSlot::PlotHistogramHovered, straight(v.selection_bg));
    set(StyleSlot::TableHeaderBg, straight(v.inactive.bg_fill));
    set(StyleSlot::TableBorderStrong, straight(v.window_stroke.colour));
    set(StyleSlot::TableBorderLight, straight(v.noninteractive.bg_stroke.colour));
    set(StyleSlot::TableRowBg, transparent);
    set(StyleSlot::TableRowBgAlt, straight(v.faint_bg));
    set(StyleSlot::TextSelectedBg, selected);
    set(StyleSlot::DragDropTarget, straight(v.hyperlink));
    set(StyleSlot::NavHighlight, straight(v.hovered.bg_stroke.colour));
    set(StyleSlot::NavWindowingHighlight, tinted(v.hovered.fg_stroke.colour, 0.7f));
    set(StyleSlot::NavWindowingDimBg, straight(v.window_shadow.colour));
    set(StyleSlot::ModalWindowDimBg, straight(v.window_shadow.colour));
    return c;
}

// The values fill StyleMetrics by position, and all are floats, so reordering that struct's fields
// would swap sizes without an error. Popups take their rounding from the menus but their border
// from the window stroke; frames, tabs and handles that are not round share the resting widget's
// rounding. With the visuals built in theme_visuals.cpp this gives 8, 1, 6, 1, 2, 0, 6, 2.
StyleMetrics style_metrics(const ThemeVisuals& v) {
    return StyleMetrics{v.window_rounding,
                        v.window_stroke.width,
                        v.menu_rounding,
                        v.window_stroke.width,
                        v.inactive.rounding,
                        v.inactive.bg_stroke.width,
                        v.handle_shape_circle ? kGrabMinSize / 2 : v.inactive.rounding,
                        v.inactive.rounding};
}

} // namespace tavirex
