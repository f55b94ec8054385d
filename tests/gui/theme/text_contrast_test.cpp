#include "gui/theme/text_contrast.h"
#include "gui/theme/theme_visuals.h"

#include <gtest/gtest.h>

namespace tavirex {
namespace {

TEST(TextContrast, WcagRatios) {
    struct Case {
        std::uint32_t a, b;
        double ratio;
    };
    const Case cases[] = {
        {0x000000, 0xffffff, 21.0}, {0xffffff, 0x000000, 21.0},
        {0x777777, 0x777777, 1.0},  {0x767676, 0xffffff, 4.54}, // the lightest grey WCAG allows on white
        {0xdcdcdc, 0xe9ebee, 1.15}, // the VFO window's fixed near-white on the Light theme's card
    };
    for (const Case& c : cases)
        EXPECT_NEAR(contrast_ratio(rgb_hex(c.a), rgb_hex(c.b)), c.ratio, 0.01)
            << std::hex << c.a << " " << c.b;
}

// A fixed colour stays where it reads (every fixed label of the dark themes), and gives way to the theme's
// text colour where it does not.
TEST(TextContrast, AFaintFixedColourTakesTheThemesText) {
    const Rgba8 near_white{220, 220, 220, 255}, heading{100, 200, 255, 255};
    for (std::size_t theme : {kThemeDark, kThemeMediumDark, kThemeColorful}) {
        const ThemeVisuals& v = theme_visuals(theme);
        EXPECT_EQ(legible_text_colour(near_white, v.noninteractive.bg_fill, v.inactive.fg_stroke.colour),
                  near_white);
        EXPECT_EQ(legible_text_colour(heading, v.panel_fill, v.inactive.fg_stroke.colour), heading);
    }
    const ThemeVisuals& light = theme_visuals(kThemeLight);
    const Rgba8 text = light.inactive.fg_stroke.colour;
    EXPECT_EQ(legible_text_colour(near_white, light.noninteractive.bg_fill, text), text);
    EXPECT_EQ(legible_text_colour(heading, light.panel_fill, text), text);
    EXPECT_EQ(legible_text_colour(Rgba8{13, 71, 161, 255}, light.panel_fill, text),
              (Rgba8{13, 71, 161, 255}));
}

} // namespace
} // namespace tavirex
