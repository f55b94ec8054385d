/*
 * Checks how a theme index becomes a complete ImGui style: slot colours, roundings and border
 * size. apply_theme fills the style it is given and also changes the current theme that
 * current_theme_visuals() reads, so the last call decides both.
 */
#include "gui/theme/theme_style.h"
#include "gui/theme/theme_visuals.h"

#include <gtest/gtest.h>

namespace tavirex {
namespace {

// Compares each channel as byte / 255 and expects alpha 1, so it suits opaque slots only.
void expect_colour(const ImVec4& c, std::uint32_t hex) {
    EXPECT_FLOAT_EQ(c.x, ((hex >> 16) & 0xff) / 255.0f);
    EXPECT_FLOAT_EQ(c.y, ((hex >> 8) & 0xff) / 255.0f);
    EXPECT_FLOAT_EQ(c.z, (hex & 0xff) / 255.0f);
    EXPECT_FLOAT_EQ(c.w, 1.0f);
}

TEST(ThemeStyle, ReplacesTheWholeStyle) {
    ImGuiStyle style;
    // Marks the style with a wide spacing and red text, so that anything left over after
    // apply_theme would show.
    style.ItemSpacing = ImVec2(40, 40);
    style.Colors[ImGuiCol_Text] = ImVec4(1, 0, 0, 1);
    apply_theme(style, kThemeDark);
    const ImGuiStyle defaults;
    EXPECT_EQ(style.ItemSpacing.x, defaults.ItemSpacing.x); // not a merge: untouched options are the defaults
    expect_colour(style.Colors[ImGuiCol_Text], 0xdcdcdc);
    expect_colour(style.Colors[ImGuiCol_WindowBg], 0x0c0c0e);
    EXPECT_EQ(style.WindowRounding, 8);
    EXPECT_EQ(style.PopupRounding, 6);
    EXPECT_EQ(style.FrameRounding, 2);
    EXPECT_EQ(style.FrameBorderSize, 0);
}

TEST(ThemeStyle, SwitchingToLightWhitensThePanelsAndTheCurrentTheme) {
    ImGuiStyle style;
    apply_theme(style, kThemeDark);
    apply_theme(style, kThemeLight);
    expect_colour(style.Colors[ImGuiCol_WindowBg], 0xffffff);
    expect_colour(style.Colors[ImGuiCol_Text], 0x1e1e23);
    EXPECT_EQ(current_theme_visuals().active.bg_fill, rgb_hex(0x0d47a1));
    // The current theme outlives the local style, so Dark is put back for later tests in the same
    // process.
    apply_theme(style, kThemeDark);
}

TEST(ThemeStyle, EachThemeHasItsOwnButtonColours) {
    expect_colour(make_theme_style(kThemeColorful).Colors[ImGuiCol_SliderGrabActive], 0xffd700);
    expect_colour(make_theme_style(kThemeMediumDark).Colors[ImGuiCol_SliderGrabActive], 0xc89614);
    expect_colour(make_theme_style(7).Colors[ImGuiCol_SliderGrabActive], 0x00e676); // unknown: Dark
}

} // namespace
} // namespace tavirex
