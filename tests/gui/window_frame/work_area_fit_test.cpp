/*
 * Checks how a window is kept inside the usable part of a display. display_for() picks the
 * display, placement_area() takes the main bar's strip off its work area and measures the bar's
 * frame, and fit_to_area() uses both to shrink and move the options of a window about to open.
 * bring_inside() does the same for a window already open, and opening_rect() gives the framed
 * rectangle that a set of options would occupy.
 */
#include "gui/window_frame/work_area_fit.h"

#include <gtest/gtest.h>
#include <vector>

namespace tavirex {
namespace {

using shell::Rect;
using shell::Vec2;

// A 1280 x 720 screen with no panel; the main bar at the top-left corner: 900 x 45 inside a frame with a
// 22-point title bar and 1-point borders.
const Rect kScreen = Rect::from_pos_size({0, 0}, {1280, 720});
const Rect kBarInner = Rect::from_pos_size({1, 22}, {900, 45});
const Rect kBarOuter = Rect::from_pos_size({0, 0}, {902, 68});
// The gaps between the two bar rectangles: left 1, top 22, right 902 - 901 = 1, bottom 68 - 67 =
// 1. A window's outer size is therefore its client size plus 2 x 23.
const FrameExtents kFrame{1, 22, 1, 1};

TEST(PlacementArea, TheDisplaysWorkAreaBelowTheMainBar) {
    EXPECT_EQ(placement_area(kScreen, kBarOuter, kBarInner),
              (PlacementArea{Rect::from_pos_size({0, 68}, {1280, 652}), kFrame}));
    // A panel at the top of the desktop: the bar sits under it.
    const Rect below_panel = Rect::from_pos_size({0, 30}, {1280, 690});
    // The strip is cut at the bar's bottom edge, 30 + 68 = 98, which leaves 720 - 98 = 622 points
    // of height.
    EXPECT_EQ(placement_area(below_panel, Rect::from_pos_size({0, 30}, {902, 68}),
                             Rect::from_pos_size({1, 52}, {900, 45}))
                  ->area,
              Rect::from_pos_size({0, 98}, {1280, 622}));
    // A bar moved to the bottom of the screen leaves the area whole.
    EXPECT_EQ(placement_area(kScreen, Rect::from_pos_size({0, 650}, {902, 68}),
                             Rect::from_pos_size({1, 672}, {900, 45}))
                  ->area,
              kScreen);
    // Without a display there is no area at all. Without a bar the whole display is used and the
    // frame counts as zero.
    EXPECT_EQ(placement_area(std::nullopt, kBarOuter, kBarInner), std::nullopt);
    EXPECT_EQ(placement_area(kScreen, std::nullopt, std::nullopt), (PlacementArea{kScreen, {}}));
}

// Opening options of the window table's sizes at 1280 x 720 (the area below the bar is 1280 x 652, so a
// client area may be 1278 x 629).
TEST(FitToArea, EveryWindowOpensInsideTheAreaAtTheLargestSizeThatFits) {
    const PlacementArea area = *placement_area(kScreen, kBarOuter, kBarInner);
    struct Case {
        const char* what;
        WindowBuildOptions asked, fitted;
    };
    // Positions are worked out with the frame added. Config has room for 652 - 23 = 629 points of
    // height and then fills the area, so it must start at 68. Scope is 413 tall framed and moves
    // up to 720 - 413 = 307. Keyer is 719 wide framed and moves left to 1280 - 719 = 561. Clock
    // keeps its asked 100 x 100 but is placed by its minimum, framed 269 x 163, at 1011, 557.
    const Case cases[] = {
        {"the configuration window: taller than the area, its minimum lowered and moved up",
         {"Config", Vec2{300, 200}, Vec2{533, 742}, Vec2{533, 742}},
         {"Config", Vec2{300, 68}, Vec2{533, 629}, Vec2{533, 629}}},
        {"the scope window: it fits, moved up just enough",
         {"Scope", Vec2{200, 550}, Vec2{604, 390}, Vec2{604, 390}},
         {"Scope", Vec2{200, 307}, Vec2{604, 390}, Vec2{604, 390}}},
        {"a window that fits where it is stays there at its size",
         {"VFO", Vec2{40, 100}, Vec2{460, 548}, Vec2{460, 548}},
         {"VFO", Vec2{40, 100}, Vec2{460, 548}, Vec2{460, 548}}},
        {"over the main bar: moved below it",
         {"Menu", Vec2{45, 0}, Vec2{240, 554}, Vec2{240, 554}},
         {"Menu", Vec2{45, 68}, Vec2{240, 554}, Vec2{240, 554}}},
        {"past the right and left edges",
         {"Keyer", Vec2{1000, 100}, Vec2{717, 412}, Vec2{717, 412}},
         {"Keyer", Vec2{561, 100}, Vec2{717, 412}, Vec2{717, 412}}},
        {"a saved size below the minimum opens at the minimum",
         {"Clock", Vec2{1200, 600}, Vec2{100, 100}, Vec2{267, 140}},
         {"Clock", Vec2{1011, 557}, Vec2{100, 100}, Vec2{267, 140}}},
        {"an open window carries only its minimum",
         {"Config", std::nullopt, std::nullopt, Vec2{533, 742}},
         {"Config", std::nullopt, std::nullopt, Vec2{533, 629}}},
        {"the gains window's fixed size, with no position: the window manager places it",
         {"Gains", std::nullopt, Vec2{320, 540}, std::nullopt},
         {"Gains", std::nullopt, Vec2{320, 540}, std::nullopt}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(fit_to_area(c.asked, area), c.fitted) << c.what;
}

// Opened while the main bar's frame was not yet known: the window is brought below the bar, its client area
// shrunk to the room; one that lies inside stays.
TEST(BringInside, AWindowOutsideTheAreaKnownSinceComesBackInside) {
    const PlacementArea area = *placement_area(kScreen, kBarOuter, kBarInner);
    // The client height of 679 exceeds the room of 629 and is cut to it, and the top moves from 45
    // to 68. The second window ends at 100 + 571 = 671, above the area's bottom at 720, so there
    // is nothing to send.
    EXPECT_EQ(bring_inside(Rect::from_pos_size({300, 45}, {535, 702}),
                           Rect::from_pos_size({301, 67}, {533, 679}), Vec2{533, 629}, area),
              (WindowBuildOptions{"", Vec2{300, 68}, Vec2{533, 629}, Vec2{533, 629}}));
    EXPECT_EQ(bring_inside(Rect::from_pos_size({40, 100}, {462, 571}),
                           Rect::from_pos_size({41, 122}, {460, 548}), Vec2{460, 548}, area),
              std::nullopt);
}

TEST(FitToArea, ASmallDisplayStillLeavesAUsableWindow) {
    const PlacementArea tiny{Rect::from_pos_size({0, 68}, {320, 120}), kFrame};
    // The height left would be 120 - 23 = 97, but the room does not fall below 100.
    EXPECT_EQ(room_for_client(tiny), (Vec2{318, 100}));
    const WindowBuildOptions fitted =
        fit_to_area({"Config", Vec2{300, 200}, Vec2{533, 742}, Vec2{533, 742}}, tiny);
    EXPECT_EQ(fitted.inner_size, (Vec2{318, 100}));
    // Framed, the window is 123 tall in an area of 120. Aligning the bottoms would put it at 65,
    // under the bar, so the top edge wins and it sticks out 3 points below.
    EXPECT_EQ(fitted.position, (Vec2{0, 68}));
}

// Two 1920 x 1080 displays side by side, as the shell lists them; the left one has a 30-point panel at its
// bottom.
const shell::DisplayArea kLeft{Rect::from_pos_size({0, 0}, {1920, 1080}),
                               Rect::from_pos_size({0, 0}, {1920, 1050})};
const shell::DisplayArea kRight{Rect::from_pos_size({1920, 0}, {1920, 1080}),
                                Rect::from_pos_size({1920, 0}, {1920, 1080})};
const shell::DisplayArea kBoth[] = {kLeft, kRight};

// The larger overlap decides. At x = 1800 a window 606 wide has 120 points on the left display and
// 486 on the right; at 1500 it has 420 and 186. With no overlap the nearest display is taken, and
// the bar's position counts only when the window has none.
TEST(DisplayFor, AWindowIsFittedIntoTheDisplayItLiesOn) {
    struct Case {
        const char* what;
        std::optional<Rect> window;
        std::optional<Rect> bar;
        std::vector<shell::DisplayArea> displays;
        std::optional<shell::DisplayArea> chosen;
    };
    const std::vector<Case> cases{
        {"wholly on the right-hand display",
         Rect::from_pos_size({2200, 300}, {606, 413}),
         kBarOuter,
         {kLeft, kRight},
         kRight},
        {"across the edge, most of it on the right",
         Rect::from_pos_size({1800, 300}, {606, 413}),
         kBarOuter,
         {kLeft, kRight},
         kRight},
        {"across the edge, most of it on the left",
         Rect::from_pos_size({1500, 300}, {606, 413}),
         kBarOuter,
         {kLeft, kRight},
         kLeft},
        {"beyond the right-hand display: the nearest",
         Rect::from_pos_size({4000, 300}, {606, 413}),
         kBarOuter,
         {kLeft, kRight},
         kRight},
        {"above and left of both: the nearest",
         Rect::from_pos_size({-3000, -2000}, {606, 413}),
         kBarOuter,
         {kLeft, kRight},
         kLeft},
        {"no place: the main bar's display",
         std::nullopt,
         Rect::from_pos_size({2000, 0}, {902, 68}),
         {kLeft, kRight},
         kRight},
        {"no place and no bar: the first display", std::nullopt, std::nullopt, {kLeft, kRight}, kLeft},
        {"one display", Rect::from_pos_size({2200, 300}, {606, 413}), kBarOuter, {kLeft}, kLeft},
        {"no display known", Rect::from_pos_size({2200, 300}, {606, 413}), kBarOuter, {}, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(display_for(c.window, c.bar, c.displays), c.chosen) << c.what;
}

TEST(DisplayFor, TheRightHandDisplayKeepsItsWindowWhereTheBarsDisplayLosesItsStrip) {
    // The bar on the left display takes its strip there only.
    const auto right = placement_area(kRight.usable, kBarOuter, kBarInner);
    // Stops the test here if there is no area, since the lines below dereference it.
    ASSERT_TRUE(right);
    EXPECT_EQ(right->area, kRight.usable);
    EXPECT_EQ(fit_to_area({"Scope", Vec2{2200, 0}, Vec2{604, 390}, Vec2{604, 390}}, *right).position,
              (Vec2{2200, 0}));
    // On the bar's own display the strip does come off: 1050 - 68 = 982 points of height remain
    // above the panel.
    EXPECT_EQ(placement_area(kLeft.usable, kBarOuter, kBarInner)->area,
              Rect::from_pos_size({0, 68}, {1920, 982}));
}

TEST(OpeningRect, TheCarriedPlaceFramed) {
    // Adds the frame to the client size: 604 + 2 = 606 and 390 + 23 = 413. The clock's 100 x 100
    // is first lifted to its minimum of 267 x 140, and options without a position give no
    // rectangle.
    EXPECT_EQ(opening_rect({"Scope", Vec2{200, 550}, Vec2{604, 390}, Vec2{604, 390}}, kFrame),
              Rect::from_pos_size({200, 550}, {606, 413}));
    EXPECT_EQ(opening_rect({"Clock", Vec2{10, 20}, Vec2{100, 100}, Vec2{267, 140}}, kFrame),
              Rect::from_pos_size({10, 20}, {269, 163}));
    EXPECT_EQ(opening_rect({"Gains", std::nullopt, Vec2{320, 540}, std::nullopt}, kFrame), std::nullopt);
}

} // namespace
} // namespace tavirex
