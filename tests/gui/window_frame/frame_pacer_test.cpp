#include "gui/window_frame/frame_pacer.h"
#include "support/recording_repaint.h"

#include <gtest/gtest.h>
#include <vector>

namespace tavirex {
namespace {

using namespace std::chrono_literals;

class FramePacerTest : public ::testing::Test {
  protected:
    bool pace(std::string_view id = "vfo_window", bool no_sleep = false) {
        return pacer.pace(id, no_sleep, repaint);
    }

    ManualClock clock;
    std::vector<Duration> sleeps;
    FramePacer pacer{clock, [this](Duration d) {
                         sleeps.push_back(d);
                         clock.advance(d);
                     }};
    test_support::RecordingRepaint repaint;
};

TEST_F(FramePacerTest, FirstCallForAWindowNeitherSleepsNorForces) {
    EXPECT_FALSE(pace());
    EXPECT_TRUE(sleeps.empty());
    EXPECT_EQ(repaint.now, 0);
    EXPECT_TRUE(repaint.of.empty());
}

TEST_F(FramePacerTest, HoldsBackAFrameDrawnTooSoon) {
    pace();
    clock.advance(10ms);
    EXPECT_FALSE(pace());
    EXPECT_EQ(sleeps, (std::vector<Duration>{6ms}));

    clock.advance(500us); // a second call in the same frame costs nothing and keeps the entry
    pace();
    clock.advance(600us); // 1.1 ms after the entry: sleeps the rest of the frame
    pace();
    EXPECT_EQ(sleeps, (std::vector<Duration>{6ms, 16ms - 1100us}));

    clock.advance(20ms); // late enough: no sleep, the entry moves on
    pace();
    clock.advance(10ms);
    pace();
    EXPECT_EQ(sleeps.back(), 6ms);
}

TEST_F(FramePacerTest, NoSleepStillMovesTheEntry) {
    pace();
    clock.advance(10ms);
    pace("vfo_window", true);
    EXPECT_TRUE(sleeps.empty());
    clock.advance(10ms); // 10 ms after the no-sleep frame, not 20 ms after the first
    pace();
    EXPECT_EQ(sleeps, (std::vector<Duration>{6ms}));
}

TEST_F(FramePacerTest, ExactlyOneMillisecondCountsAsTheSameFrame) {
    pace();
    clock.advance(1ms);
    pace();
    clock.advance(14ms); // 15 ms after the unchanged entry
    pace();
    EXPECT_EQ(sleeps, (std::vector<Duration>{1ms}));
}

TEST_F(FramePacerTest, TenForcedFramesAfterAnIdleSpell) {
    pace("root");
    clock.advance(2s);
    for (int i = 0; i < 10; ++i)
        EXPECT_TRUE(pace("root")) << i;
    EXPECT_FALSE(pace("root"));
    EXPECT_EQ(repaint.of, std::vector<std::string>(10, "root")); // the window concerned, not every window
    EXPECT_EQ(repaint.now, 0);
    EXPECT_TRUE(sleeps.empty());
}

TEST_F(FramePacerTest, ForcedFramesAreSharedByAllWindows) {
    pace("root");
    pace("vfo_window");
    clock.advance(1600ms);
    EXPECT_TRUE(pace("root"));
    for (int i = 0; i < 9; ++i)
        EXPECT_TRUE(pace(i % 2 ? "root" : "scope_window")) << i; // any window uses them
    EXPECT_FALSE(pace("root"));
    EXPECT_TRUE(pace("vfo_window")); // its own 1.6 s gap starts a new spell of ten
    EXPECT_EQ(pacer.forced_repaints(), 9u);
}

TEST_F(FramePacerTest, AnIdleSpellOfExactlyOneAndAHalfSecondsForcesNothing) {
    pace();
    clock.advance(1500ms);
    EXPECT_FALSE(pace());
    clock.advance(1500ms + 1ns);
    EXPECT_TRUE(pace());
}

} // namespace
} // namespace tavirex
