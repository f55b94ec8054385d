/*
 * Checks the looks computed for three styles of lamp, each a record of size, body, outline and
 * optional extras such as a halo. The flags choose the colours and decide whether there is a halo:
 * the status lamp has one in both states, the small lamp only when on. The compact lamp gets three
 * states out of two flags.
 */
#include "gui/widgets/lamp_looks.h"

#include <gtest/gtest.h>

namespace tavirex {
namespace {

TEST(StatusLamp, GreenWhenOnRedWhenOff) {
    const LampLook on = status_lamp_look(true);
    EXPECT_EQ(on.size, 14);
    // Ends the test here if the halo is missing, because the next lines read through the optional.
    ASSERT_TRUE(on.halo);
    EXPECT_EQ(on.halo->radius, 6.5f);
    EXPECT_EQ(on.halo->colour, premultiplied_hex(0x00632f28));
    EXPECT_EQ(on.body.colour, rgb_hex(0x00e676));
    const LampLook off = status_lamp_look(false);
    ASSERT_TRUE(off.halo);
    EXPECT_EQ(off.halo->colour, premultiplied_hex(0x62131128));
    EXPECT_EQ(off.body.colour, rgb_hex(0xe53935));
    EXPECT_EQ(off.outline.radius, 4);
    EXPECT_EQ(off.outline.colour, rgb_hex(0x1e1e23));
}

TEST(SmallLamp, HaloOnlyWhenOn) {
    const LampLook on = small_lamp_look(true);
    EXPECT_EQ(on.size, 12);
    ASSERT_TRUE(on.halo);
    EXPECT_EQ(on.halo->radius, 5.5f);
    EXPECT_EQ(on.body.radius, 3.5f);
    const LampLook off = small_lamp_look(false);
    EXPECT_FALSE(off.halo);
    EXPECT_EQ(off.body.colour, rgb_hex(0x505055));
}

TEST(CompactLamp, GreyAmberGreen) {
    // With the first flag off the lamp is grey even though the second is on; the second only
    // chooses between amber and green.
    const LampLook grey = compact_lamp_look(false, true);
    EXPECT_EQ(grey.body.colour, rgb_hex(0x787882));
    EXPECT_FALSE(grey.halo);
    const LampLook amber = compact_lamp_look(true, false);
    EXPECT_EQ(amber.body.colour, rgb_hex(0xffab00));
    ASSERT_TRUE(amber.halo);
    EXPECT_EQ(amber.halo->colour, premultiplied_hex(0x7a500032));
    EXPECT_EQ(amber.halo->radius, 12);
    const LampLook green = compact_lamp_look(true, true);
    EXPECT_EQ(green.body.colour, rgb_hex(0x00e676));
    EXPECT_EQ(green.halo->colour, premultiplied_hex(0x00783a3c));
    EXPECT_EQ(green.size, 28);
    EXPECT_EQ(green.outline.radius, 7.5f);
    ASSERT_TRUE(green.highlight);
    // Negative on both axes moves the highlight up and to the left, as y grows downwards.
    EXPECT_EQ(green.highlight_offset, (PointF{-2, -2}));
}

} // namespace
} // namespace tavirex
