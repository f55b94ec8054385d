#include "gui/theme/text_contrast.h"
#include "gui/theme/theme_visuals.h"

#include <algorithm>
#include <cmath>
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

// The hue of an opaque colour in degrees, to compare colours that only differ in lightness.
double hue(Rgba8 c) {
    const double r = c.r, g = c.g, b = c.b;
    const double hi = std::max({r, g, b}), lo = std::min({r, g, b}), d = hi - lo;
    if (d == 0) return 0;
    double h = hi == r ? std::fmod((g - b) / d + 6, 6) : hi == g ? (b - r) / d + 2 : (r - g) / d + 4;
    return h * 60;
}

// A fixed colour stays where it reads; where it does not, it keeps its hue at the least change of lightness
// that reads: lighter on the dark themes, darker on the light one (a grey stays a grey).
TEST(TextContrast, AFaintFixedColourGivesWayKeepingItsHue) {
    const Rgba8 near_white{220, 220, 220, 255}, heading{100, 200, 255, 255};
    const Rgba8 level_blue{13, 71, 161, 255}, power_red{183, 28, 28, 255}, black{0, 0, 0, 255};
    for (std::size_t theme : {kThemeDark, kThemeMediumDark, kThemeColorful}) {
        const ThemeVisuals& v = theme_visuals(theme);
        EXPECT_EQ(legible_text_colour(near_white, v.noninteractive.bg_fill), near_white);
        EXPECT_EQ(legible_text_colour(heading, v.panel_fill), heading);
    }
    struct Case {
        const char* what;
        Rgba8 fixed;
        std::size_t theme;
    };
    const Case cases[] = {
        {"the gains' blue percentages in Sombre", level_blue, kThemeDark},
        {"the gains' blue percentages in Gris foncé", level_blue, kThemeMediumDark},
        {"the gains' blue percentages in Coloré", level_blue, kThemeColorful},
        {"the gains' red percentages in Sombre", power_red, kThemeDark},
        {"the gains' red percentages in Gris foncé", power_red, kThemeMediumDark},
        {"a light-blue heading in the Light theme", heading, kThemeLight},
        {"a near-white label in the Light theme", near_white, kThemeLight},
        {"a black label in Gris foncé", black, kThemeMediumDark},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ThemeVisuals& v = theme_visuals(c.theme);
        const Rgba8 backdrop = v.panel_fill;
        ASSERT_LT(contrast_ratio(c.fixed, backdrop), kMinimumTextContrast);
        const Rgba8 shown = legible_text_colour(c.fixed, backdrop);
        EXPECT_GE(contrast_ratio(shown, backdrop), kMinimumTextContrast);
        EXPECT_LT(contrast_ratio(shown, backdrop), kMinimumTextContrast + 0.3)
            << "moved no further than needed";
        EXPECT_NEAR(hue(shown), hue(c.fixed), 3.0);
        EXPECT_EQ(relative_luminance(shown) > relative_luminance(c.fixed), v.dark_mode);
    }
}

// On a mid-grey backdrop neither end is far away: the colour goes to the one that reads.
TEST(TextContrast, LightnessReachesTheReadableEndOnAnyBackdrop) {
    for (std::uint32_t backdrop : {0x000000u, 0x777777u, 0x808080u, 0xffffffu, 0x00e676u, 0x967814u}) {
        const Rgba8 shown = legible_text_colour(rgb_hex(0x2e7d32), rgb_hex(backdrop));
        EXPECT_GE(contrast_ratio(shown, rgb_hex(backdrop)), kMinimumTextContrast) << std::hex << backdrop;
    }
}

} // namespace
} // namespace tavirex
