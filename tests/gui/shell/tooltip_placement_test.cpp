/*
 * Checks where place_tooltip puts a tooltip, given the pointer, the tooltip's size and the
 * displays. Each table case is compared with an exact corner and then held to two general rules:
 * clear of the pointer, and wholly within one display's usable part. Separate tests cover a
 * tooltip too large to fit and an empty list of displays.
 */
#include "gui/shell/tooltip_placement.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <vector>

namespace tavirex::shell {
namespace {

// Two displays side by side, the first with a 40-point panel along its bottom.
const std::vector<DisplayArea> kDisplays{
    {Rect{{0, 0}, {1920, 1080}}, Rect{{0, 0}, {1920, 1040}}},
    {Rect{{1920, 0}, {3200, 1024}}, Rect{{1920, 0}, {3200, 1024}}},
};
constexpr Vec2 kSize{300, 40};

struct Case {
    const char* what;
    Vec2 pointer;
    Vec2 expected;
};

TEST(TooltipPlacementTest, BesidePointerWhollyOnItsDisplayAndNeverUnderIt) {
    // The usual corner is the pointer plus (16, 20). At (500, 1010) the bottom would be 1010 + 20
    // + 40 = 1070, past 1040, so the top becomes 1010 - 20 - 40 = 950. At x = 1900 the right edge
    // would be 2216, past 1920, so the left becomes 1920 - 300 = 1620.
    const Case cases[] = {
        {"room everywhere: below and right", {500, 500}, {516, 520}},
        {"at the panel: above the pointer", {500, 1010}, {516, 950}},
        {"at the right edge: slid left, still below", {1900, 300}, {1620, 320}},
        {"bottom right corner: above and slid left", {1915, 1035}, {1620, 975}},
        {"right edge of the first display: not spread onto the second", {1910, 100}, {1620, 120}},
        {"on the second display, at its bottom", {2500, 1000}, {2516, 940}},
        {"at the second display's right edge", {3190, 10}, {2900, 30}},
        {"pointer beyond every display: kept on the first", {-50, -50}, {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Vec2 at = place_tooltip(c.pointer, kSize, kDisplays);
        EXPECT_EQ(at, c.expected);
        const Rect placed = Rect::from_pos_size(at, kSize);
        // Tests the full bounds, not the usable part, so a pointer over the panel would count too.
        // The case beyond every display skips both rules.
        if (kDisplays[0].bounds.contains(c.pointer) || kDisplays[1].bounds.contains(c.pointer)) {
            EXPECT_FALSE(placed.contains(c.pointer)) << "the tooltip lies under the pointer";
            const bool on_one = std::any_of(kDisplays.begin(), kDisplays.end(), [&](const DisplayArea& d) {
                return placed.min.x >= d.usable.min.x && placed.min.y >= d.usable.min.y &&
                       placed.max.x <= d.usable.max.x && placed.max.y <= d.usable.max.y;
            });
            EXPECT_TRUE(on_one) << "the tooltip is not wholly on one display's usable part";
        }
    }
}

TEST(TooltipPlacementTest, ATooltipLargerThanTheDisplayStartsAtItsCorner) {
    // Sliding left to fit would give x = 200 - 400 = -200; the display's own corner wins, so the
    // tooltip's top left stays visible.
    const std::vector<DisplayArea> small{{Rect{{0, 0}, {200, 100}}, Rect{{0, 0}, {200, 100}}}};
    EXPECT_EQ(place_tooltip({150, 90}, {400, 300}, small), (Vec2{0, 0}));
}

TEST(TooltipPlacementTest, WithNoDisplayKnownItGoesBesideThePointer) {
    // With no edges to keep within, the plain offset of (16, 20) applies.
    EXPECT_EQ(place_tooltip({100, 100}, kSize, {}), (Vec2{116, 120}));
}

} // namespace
} // namespace tavirex::shell
