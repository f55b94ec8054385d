/*
 * Checks the colour conversions on 8-bit channels: building from hex, premultiplying in linear
 * light, and going back from premultiplied to straight alpha. Results are compared exactly, except
 * for additive colours, which may be off by half a byte step.
 */
#include "gui/theme/colour.h"

#include <gtest/gtest.h>

namespace tavirex {
namespace {

TEST(Colour, HexConstructors) {
    EXPECT_EQ(rgb_hex(0x0d47a1), (Rgba8{0x0d, 0x47, 0xa1, 255}));
    // The low byte, 0x28, is the alpha here, while rgb_hex takes six digits and sets alpha to 255.
    EXPECT_EQ(premultiplied_hex(0x00632f28), (Rgba8{0x00, 0x63, 0x2f, 0x28}));
}

TEST(Colour, PremultipliesInLinearLight) {
    // 0xE6 at 35/255: linear 0.7913 x 0.1373 = 0.1086, back to sRGB 0.3648 -> 93.
    EXPECT_EQ(premultiply_in_linear_light(rgb_hex(0x00e676), 35), (Rgba8{0, 93, 44, 35}));
    EXPECT_EQ(premultiply_in_linear_light(rgb_hex(0xffffff), 255), rgb_hex(0xffffff));
    EXPECT_EQ(premultiply_in_linear_light(rgb_hex(0xffffff), 0), (Rgba8{0, 0, 0, 0}));
}

TEST(Colour, StraightAlphaOfATruePremultipliedColourIsExact) {
    // 64 x 255 / 128 = 127.5, rounded to 128; 32 gives 63.75, rounded to 64.
    EXPECT_EQ(straight_from_premultiplied(Rgba8{64, 32, 0, 128}), (Rgba8{128, 64, 0, 128}));
    EXPECT_EQ(straight_from_premultiplied(rgb_hex(0x123456)), rgb_hex(0x123456));
    EXPECT_EQ(straight_from_premultiplied(Rgba8{0, 0, 0, 96}), (Rgba8{0, 0, 0, 96}));
    EXPECT_EQ(straight_from_premultiplied(Rgba8{0, 0, 0, 0}), (Rgba8{0, 0, 0, 0}));
}

TEST(Colour, StraightAlphaOfAnAdditiveColourKeepsTheAddedLight) {
    // Over black the straight colour must add exactly the premultiplied bytes.
    for (Rgba8 p :
         {premultiplied_hex(0x00632f28), premultiplied_hex(0x4545450f), premultiplied_hex(0x05050500)}) {
        // In the first colour green 0x63 exceeds alpha 0x28, which no straight byte can reproduce
        // at that alpha, so the alpha has to rise to at least 0x63.
        const Rgba8 s = straight_from_premultiplied(p);
        EXPECT_NEAR(s.r * s.a / 255.0, p.r, 0.5);
        EXPECT_NEAR(s.g * s.a / 255.0, p.g, 0.5);
        EXPECT_NEAR(s.b * s.a / 255.0, p.b, 0.5);
        EXPECT_GE(s.a, p.a);
    }
}

} // namespace
} // namespace tavirex
