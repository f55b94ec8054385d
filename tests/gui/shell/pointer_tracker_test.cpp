/*
 * Feeds PointerTracker hand-made runs of enter, move, press, release and leave, and compares the
 * PointerNews that calls return with exact values, an empty PointerNews meaning nothing to report.
 * The tracker carries state from call to call: the last place, whether the pointer is inside, and
 * which buttons are held, so the order of the calls is what each test is about. A held button
 * keeps the pointer's place past a leave, until the last button goes up. The final test checks the
 * arithmetic of SdlFrame's time step alone, with no window.
 */
#include "gui/shell/pointer_tracker.h"
#include "gui/shell/sdl_frame.h"

#include <gtest/gtest.h>

namespace tavirex::shell {
namespace {

constexpr int kLeft = 0;
constexpr int kRight = 2;

PointerNews before(Vec2 at) {
    return {.before = at, .after = std::nullopt};
}
// Both halves arrive in one answer: the release still acts at its own place, and only after it is
// the pointer gone.
PointerNews at_then_away(Vec2 at) {
    return {.before = at, .after = kPointerAway};
}
PointerNews away() {
    return {.before = std::nullopt, .after = kPointerAway};
}

TEST(PointerTracker, EachMoveAndButtonActsAtItsOwnPlace) {
    // Absolute moves between clicks: every press and release is told the place its own event gives.
    PointerTracker pointer;
    EXPECT_EQ(pointer.entered(), PointerNews{});
    const Vec2 first{40, 30}, second{200, 30};
    EXPECT_EQ(pointer.moved(first), before(first));
    EXPECT_EQ(pointer.pressed(kLeft, first), before(first));
    EXPECT_TRUE(pointer.buttons_held());
    EXPECT_EQ(pointer.released(kLeft, first), before(first));
    EXPECT_EQ(pointer.moved(second), before(second));
    EXPECT_EQ(pointer.pressed(kLeft, second), before(second));
    EXPECT_EQ(pointer.released(kLeft, second), before(second));
    EXPECT_EQ(pointer.place(), second);
    EXPECT_FALSE(pointer.buttons_held());
}

TEST(PointerTracker, LeavingTheWindowTakesThePointerAwayUnlessAButtonHoldsIt) {
    struct Case {
        const char* what;
        bool held;
        PointerNews on_leave;
        Vec2 place_after;
    };
    const Vec2 at{10, 10};
    const Case cases[] = {
        {"no button held", false, away(), kPointerAway},
        {"a drag going on", true, PointerNews{}, at},
    };
    for (const Case& c : cases) {
        PointerTracker pointer;
        pointer.entered();
        pointer.moved(at);
        if (c.held) pointer.pressed(kLeft, at);
        EXPECT_EQ(pointer.left(), c.on_leave) << c.what;
        EXPECT_EQ(pointer.place(), c.place_after) << c.what;
        // False in both cases: a held button preserves the place, not the state of being inside.
        EXPECT_FALSE(pointer.inside()) << c.what;
    }
}

TEST(PointerTracker, ADragFollowsThePointerOutsideAndEndsWhereReleased) {
    PointerTracker pointer;
    pointer.entered();
    pointer.pressed(kLeft, {50, 50});
    pointer.left();
    const Vec2 outside{-30, 420};
    EXPECT_EQ(pointer.moved(outside), before(outside));
    EXPECT_EQ(pointer.released(kLeft, outside), at_then_away(outside));
    EXPECT_EQ(pointer.place(), kPointerAway);
}

TEST(PointerTracker, ADragBackInsideKeepsThePointerAfterTheRelease) {
    // Capturing, the system reports leaving and entering as the pointer crosses the edge.
    PointerTracker pointer;
    pointer.entered();
    pointer.pressed(kLeft, {50, 50});
    pointer.left();
    pointer.moved({-5, 50});
    // Entering again cancels the departure that the held button put off. In the test above, with
    // no second entered(), the release reports the pointer away as well.
    pointer.entered();
    pointer.moved({20, 50});
    EXPECT_EQ(pointer.released(kLeft, {20, 50}), before({20, 50}));
    EXPECT_EQ(pointer.place(), (Vec2{20, 50}));
}

TEST(PointerTracker, TheLastOfSeveralButtonsEndsTheHold) {
    PointerTracker pointer;
    pointer.entered();
    pointer.pressed(kLeft, {1, 1});
    pointer.pressed(kRight, {1, 1});
    pointer.left();
    // The right button still holds, so this release gives only its place; the departure waits for
    // the next one.
    EXPECT_EQ(pointer.released(kLeft, {-1, 1}), before({-1, 1}));
    EXPECT_TRUE(pointer.buttons_held());
    EXPECT_EQ(pointer.released(kRight, {-2, 1}), at_then_away({-2, 1}));
}

TEST(PointerTracker, ButtonsOutOfRangeHoldNothing) {
    PointerTracker pointer;
    pointer.entered();
    // Both -1 and kButtons lie just outside the valid indices. Such a press still reports its
    // place, but must not start a hold.
    for (int button : {-1, PointerTracker::kButtons, 31, 40}) {
        EXPECT_EQ(pointer.pressed(button, {3, 4}), before({3, 4})) << button;
        EXPECT_FALSE(pointer.buttons_held()) << button;
    }
}

TEST(PointerTracker, AReleaseThisWindowNeverSawEndsTheHold) {
    PointerTracker outside;
    outside.entered();
    outside.pressed(kLeft, {5, 5});
    outside.left();
    // No release event means no place to report, so the news is the departure alone, unlike
    // released() outside the window.
    EXPECT_EQ(outside.released_unseen(), away());
    EXPECT_FALSE(outside.buttons_held());

    PointerTracker inside;
    inside.entered();
    inside.pressed(kLeft, {5, 5});
    // Still inside, the pointer has nothing to report: the hold ends and the place stays.
    EXPECT_EQ(inside.released_unseen(), PointerNews{});
    EXPECT_FALSE(inside.buttons_held());
    EXPECT_EQ(inside.place(), (Vec2{5, 5}));

    PointerTracker idle;
    EXPECT_EQ(idle.released_unseen(), PointerNews{});
}

TEST(SdlFrame, TimeStepFromThePerformanceCounter) {
    // A previous reading of 0 stands for no earlier frame; taken literally, 5000 ticks at 1000 a
    // second would give a step of 5 seconds.
    EXPECT_FLOAT_EQ(SdlFrame::step_seconds(0, 5000, 1000), 1.0f / 60.0f); // the first frame
    EXPECT_FLOAT_EQ(SdlFrame::step_seconds(1000, 1250, 1000), 0.25f);     // a quarter second later
    EXPECT_FLOAT_EQ(SdlFrame::step_seconds(1000, 1000, 1000), 0.001f);    // a counter that stood still
    // The raw difference is -100 ticks, so the step is held at a small positive value.
    EXPECT_FLOAT_EQ(SdlFrame::step_seconds(1000, 900, 1000), 0.001f);     // or went back
    // A frequency of 0 cannot be divided by; only a positive step is required here, not a
    // particular one.
    EXPECT_GT(SdlFrame::step_seconds(1000, 2000, 0), 0.0f);               // no frequency known
}

} // namespace
} // namespace tavirex::shell
