/*
 * Checks the calculation that turns a button's rectangle, its lit, hovered and held flags and a
 * theme into the shapes and colours to paint. Nothing is drawn, so the results can be compared as
 * plain values. Lit and held both push the body down, but only lit changes the fill and adds a
 * halo, and hovering lightens only an unlit button.
 */
#include "gui/widgets/hardware_button_look.h"

#include <gtest/gtest.h>

namespace tavirex {
namespace {

// Left, top, right and bottom edges, so the button is 100 points wide and 22 high.
constexpr RectF kRect{10, 20, 110, 42};

TEST(HardwareButtonLook, LitIsPressedInWithAHaloInTheActiveColours) {
    const ThemeVisuals& light = theme_visuals(kThemeLight);
    const HardwareButtonLook lit = hardware_button_look(kRect, true, false, false, light);
    EXPECT_EQ(lit.body, kRect.moved(0, 1)); // one point lower than unlit
    EXPECT_EQ(lit.body_fill, rgb_hex(0x0d47a1));
    EXPECT_EQ(lit.label_colour, rgb_hex(0xffffff));
    EXPECT_TRUE(lit.bold_label);
    ASSERT_TRUE(lit.halo);
    // The halo is taken from the pressed body; based on kRect itself it would sit one point too
    // high.
    EXPECT_EQ(*lit.halo, kRect.moved(0, 1).grown(2));
    EXPECT_EQ(lit.halo_colour.a, 35);
    EXPECT_EQ(lit.shadow, kRect.moved(0, 1.5f));
    EXPECT_EQ(lit.bevel_colour, rgb_hex(0x0a0a0c));
    EXPECT_FLOAT_EQ(lit.bevel_width, 1.2f);
    // The bevel runs one point inside the body. The pressed body spans 10, 21 to 110, 43, so the
    // top line lies at y 22 from x 11 to 109, and the left line ends at y 42.
    EXPECT_EQ(lit.bevel[0], (LineF{{11, 22}, {109, 22}}));
    EXPECT_EQ(lit.bevel[1], (LineF{{11, 22}, {11, 42}}));
}

TEST(HardwareButtonLook, LitIsNotLightenedOnHover) {
    const auto& dark = theme_visuals(kThemeDark);
    const HardwareButtonLook lit = hardware_button_look(kRect, true, true, false, dark);
    EXPECT_FALSE(lit.hover_overlay);
    EXPECT_EQ(lit.body_fill, rgb_hex(0x00e676));
    EXPECT_EQ(lit.label_colour, rgb_hex(0x000000));
}

TEST(HardwareButtonLook, UnlitIsRaisedAndLightensOnHover) {
    const auto& dark = theme_visuals(kThemeDark);
    const HardwareButtonLook rest = hardware_button_look(kRect, false, false, false, dark);
    EXPECT_EQ(rest.body, kRect);
    EXPECT_EQ(rest.body_fill, rgb_hex(0x2d2d32));
    EXPECT_EQ(rest.label_colour, rgb_hex(0xdcdcdc));
    EXPECT_FALSE(rest.halo);
    EXPECT_FALSE(rest.hover_overlay);
    EXPECT_FALSE(rest.bold_label);
    EXPECT_EQ(rest.bevel_colour, rgb_hex(0x5a5a5f));
    EXPECT_EQ(rest.bevel[1], (LineF{{11, 21}, {11, 41}}));

    const HardwareButtonLook hovered = hardware_button_look(kRect, false, true, false, dark);
    EXPECT_TRUE(hovered.hover_overlay);
    // The colour channels are 69 with an alpha of only 15, so in premultiplied blending the
    // overlay mostly adds light and covers little.
    EXPECT_EQ(hovered.overlay_colour, premultiplied_hex(0x4545450f));
    EXPECT_EQ(hovered.body, kRect);
}

TEST(HardwareButtonLook, UnlitIsPressedInOnlyWhileHeld) {
    const auto& dark = theme_visuals(kThemeDark);
    // Holding borrows the pressed position and the dark bevel from the lit look, while the fill
    // stays that of an unlit button.
    const HardwareButtonLook held = hardware_button_look(kRect, false, true, true, dark);
    EXPECT_EQ(held.body, kRect.moved(0, 1));
    EXPECT_EQ(held.bevel_colour, rgb_hex(0x0a0a0c));
    EXPECT_FALSE(held.halo); // only lit buttons glow
    EXPECT_EQ(held.body_fill, rgb_hex(0x2d2d32));
}

} // namespace
} // namespace tavirex
