/*
 * Checks the theme data in stages: the visuals looked up by theme index, then the toolkit colour
 * slots and the style metrics derived from those visuals. The derived values are computed from the
 * visuals passed in, so they do not depend on which theme is current. The current theme is shared
 * state, and the test that changes it ends on Dark.
 */
#include "gui/theme/theme_slots.h"
#include "gui/theme/theme_visuals.h"

#include <gtest/gtest.h>
#include <vector>

namespace tavirex {
namespace {

// Expected colours of one theme as 0xRRGGBB, compared as opaque through rgb_hex. The rows of the
// table are positional, so the order of these fields must match its columns.
struct ThemeCase {
    std::size_t theme;
    std::uint32_t panel_fill;
    std::uint32_t active_fill;
    std::uint32_t active_text;
    std::uint32_t noninteractive_fill;
    std::uint32_t noninteractive_border;
    std::uint32_t selection;
    std::uint32_t window_fill;
};

TEST(ThemeVisuals, ColumnsMatchTheThemeTable) {
    const std::vector<ThemeCase> cases = {
        {kThemeDark, 0x0c0c0e, 0x00e676, 0x000000, 0x19191e, 0x2d2d32, 0x00e676, 0x121216},
        {kThemeMediumDark, 0x1e2226, 0xc89614, 0x000000, 0x30343a, 0x444a52, 0x967814, 0x262a2f},
        {kThemeColorful, 0x0a1018, 0xffd700, 0x000000, 0x14202c, 0x203040, 0xffd700, 0x0f1721},
        {kThemeLight, 0xffffff, 0x0d47a1, 0xffffff, 0xe9ebee, 0xc8cbd0, 0x0d47a1, 0xf4f5f7},
    };
    for (const auto& c : cases) {
        const ThemeVisuals& v = theme_visuals(c.theme);
        EXPECT_EQ(v.panel_fill, rgb_hex(c.panel_fill)) << c.theme;
        EXPECT_EQ(v.active.bg_fill, rgb_hex(c.active_fill)) << c.theme;
        EXPECT_EQ(v.active.fg_stroke.colour, rgb_hex(c.active_text)) << c.theme;
        EXPECT_EQ(v.noninteractive.bg_fill, rgb_hex(c.noninteractive_fill)) << c.theme;
        // Comparing the whole Stroke also fixes the border width at 1.5 in each of the listed
        // themes.
        EXPECT_EQ(v.noninteractive.bg_stroke, (Stroke{1.5f, rgb_hex(c.noninteractive_border)})) << c.theme;
        EXPECT_EQ(v.selection_bg, rgb_hex(c.selection)) << c.theme;
        EXPECT_EQ(v.window_fill, rgb_hex(c.window_fill)) << c.theme;
    }
}

TEST(ThemeVisuals, SpotChecksOfTheLightAndDarkColumns) {
    const ThemeVisuals& light = theme_visuals(kThemeLight);
    EXPECT_EQ(light.hovered.bg_stroke, (Stroke{1, rgb_hex(0x696969)}));
    EXPECT_EQ(light.hyperlink, rgb_hex(0x009bff));
    // The shadow is black in both themes checked here and differs in alpha: 25 for Light, 96 for
    // the medium dark one.
    EXPECT_EQ(light.window_shadow.colour, (Rgba8{0, 0, 0, 25}));
    const ThemeVisuals& medium = theme_visuals(kThemeMediumDark);
    EXPECT_EQ(medium.inactive.fg_stroke.colour, rgb_hex(0xe6e6e6));
    EXPECT_EQ(medium.hovered.bg_fill, rgb_hex(0x464e58));
    EXPECT_EQ(medium.window_shadow.colour, (Rgba8{0, 0, 0, 96}));
    EXPECT_EQ(theme_visuals(kThemeColorful).inactive.fg_stroke.colour, rgb_hex(0xf0f0f0));
}

TEST(ThemeVisuals, CommonValuesInEveryTheme) {
    for (std::size_t t = 0; t < kThemeCount; ++t) {
        const ThemeVisuals& v = theme_visuals(t);
        EXPECT_EQ(v.inactive.bg_stroke, (Stroke{0, Rgba8{0, 0, 0, 0}}))
            << t; // the inactive state has no border
        EXPECT_EQ(v.noninteractive.rounding, 2) << t;
        EXPECT_EQ(v.hovered.rounding, 3) << t;
        EXPECT_EQ(v.hovered.expansion, 1) << t;
        EXPECT_EQ(v.active.expansion, 1) << t;
        // Colour bytes above a zero alpha make sense only as a premultiplied, additive colour: it
        // adds 5 to each channel and hides nothing of what lies behind.
        EXPECT_EQ(v.faint_bg, (Rgba8{5, 5, 5, 0})) << t;
        EXPECT_EQ(v.window_rounding, 8) << t;
        EXPECT_EQ(v.window_shadow.offset_x, 10) << t;
        EXPECT_EQ(v.window_shadow.offset_y, 20) << t;
        EXPECT_EQ(v.window_shadow.blur, 15) << t;
        EXPECT_EQ(v.menu_rounding, 6) << t;
        EXPECT_TRUE(v.handle_shape_circle) << t;
    }
}

TEST(ThemeVisuals, AnUnknownIndexGivesTheDarkTheme) {
    // Addresses are compared, so the fallback has to be the Dark entry itself and not a copy with
    // equal values.
    EXPECT_EQ(&theme_visuals(4), &theme_visuals(kThemeDark));
    EXPECT_EQ(&theme_visuals(99), &theme_visuals(kThemeDark));
}

TEST(ThemeVisuals, TheCurrentThemeIsWhatWasLastApplied) {
    // Two themes are set in turn, so a result kept from the first call would be noticed.
    set_current_theme(kThemeColorful);
    EXPECT_EQ(current_theme_visuals().active.bg_fill, rgb_hex(0xffd700));
    set_current_theme(kThemeDark);
    EXPECT_EQ(current_theme_visuals().active.bg_fill, rgb_hex(0x00e676));
}

// Slot colours are floats, so the expected bytes go through to_float as well, which lets the slot
// tests use exact equality.
RgbaF rgbf(std::uint32_t hex) {
    return to_float(rgb_hex(hex));
}

TEST(StyleSlots, MapTheVisualsOntoTheToolkitSlots) {
    const StyleSlotColours dark = style_slot_colours(theme_visuals(kThemeDark));
    // The window background takes panel_fill, 0x0c0c0e, and the popup background takes
    // window_fill, 0x121216; swapping them is easy, as the names suggest otherwise.
    EXPECT_EQ(slot_colour(dark, StyleSlot::WindowBg), rgbf(0x0c0c0e));
    EXPECT_EQ(slot_colour(dark, StyleSlot::PopupBg), rgbf(0x121216));
    EXPECT_EQ(slot_colour(dark, StyleSlot::Text), rgbf(0xdcdcdc));
    EXPECT_EQ(slot_colour(dark, StyleSlot::Button), rgbf(0x3c3c3c));
    EXPECT_EQ(slot_colour(dark, StyleSlot::ButtonHovered), rgbf(0x464646));
    // The active grab repeats the Dark row's active fill, and the separator its noninteractive
    // border, 0x2d2d32.
    EXPECT_EQ(slot_colour(dark, StyleSlot::SliderGrabActive), rgbf(0x00e676));
    EXPECT_EQ(slot_colour(dark, StyleSlot::Separator), rgbf(0x2d2d32));
    EXPECT_EQ(slot_colour(dark, StyleSlot::ScrollbarBg), rgbf(0x0a0a0a));

    const StyleSlotColours light = style_slot_colours(theme_visuals(kThemeLight));
    EXPECT_EQ(slot_colour(light, StyleSlot::WindowBg),
              rgbf(0xffffff)); // switching to Light whitens the panels
    EXPECT_EQ(slot_colour(light, StyleSlot::Text), rgbf(0x1e1e23));
    EXPECT_EQ(slot_colour(light, StyleSlot::Border), rgbf(0xbebebe));
    const RgbaF header = slot_colour(light, StyleSlot::Header);
    // The blue byte of 0x0d47a1 arrives undimmed although alpha is below 1, so the tint is in
    // straight alpha, not premultiplied.
    EXPECT_FLOAT_EQ(header.b, 0xa1 / 255.0f);
    EXPECT_LT(header.a, 1.0f); // a tint, so the dark text stays readable on it
}

TEST(StyleSlots, EverySlotIsSet) {
    for (std::size_t t = 0; t < kThemeCount; ++t) {
        const StyleSlotColours c = style_slot_colours(theme_visuals(t));
        for (std::size_t i = 0; i < kStyleSlotCount; ++i) {
            // These three slots may be fully transparent. Any other slot with zero alpha would
            // draw nothing, so a forgotten one fails here with its theme and index.
            const bool see_through = i == static_cast<std::size_t>(StyleSlot::ChildBg) ||
                                     i == static_cast<std::size_t>(StyleSlot::BorderShadow) ||
                                     i == static_cast<std::size_t>(StyleSlot::TableRowBg);
            if (!see_through) {
                EXPECT_GT(c[i].a, 0.0f) << "theme " << t << " slot " << i;
            }
        }
    }
}

TEST(StyleMetrics, RoundingsAndBorders) {
    const StyleMetrics m = style_metrics(theme_visuals(kThemeColorful));
    EXPECT_EQ(m.window_rounding, 8);
    // The popup rounding is the visuals' menu_rounding of 6, not the window's 8.
    EXPECT_EQ(m.popup_rounding, 6);
    // Frames get 2, not the hovered state's 3, because the toolkit has one frame rounding for a
    // widget in all its states.
    EXPECT_EQ(m.frame_rounding, 2);
    EXPECT_EQ(m.frame_border_size, 0); // widgets at rest draw no border
    EXPECT_EQ(m.window_border_size, 1);
    EXPECT_EQ(m.grab_rounding, 6); // half the handle: a circle
}

} // namespace
} // namespace tavirex
