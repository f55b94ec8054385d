#include "gui/app/transmit_seen.h"

#include <gtest/gtest.h>

namespace tavirex {
namespace {

using std::chrono::milliseconds;

constexpr TransmitSeen kKeyed{.ptt = true};
constexpr TransmitSeen kAtRest{};

// Frames drawing `shown` every 16 ms for `span`, from `at` (moved on).
void draw_for(TransmitSight& sight, TransmitSeen shown, Instant& at, Duration span) {
    for (const Instant end = at + span; at < end; at += milliseconds(16))
        sight.drawn(shown, at);
}

TEST(TransmitSight, APictureCountsAsSeenOnceItWasOnScreenForAReactionTime) {
    TransmitSight sight;
    Instant at = Instant{} + std::chrono::hours(1);
    draw_for(sight, kKeyed, at, milliseconds(600));
    EXPECT_EQ(sight.seen(at), kKeyed);
    // A stall, then the frame that takes in the link's release: a press read just after it was aimed at the
    // keyed picture.
    at += milliseconds(5000);
    sight.drawn(kAtRest, at);
    EXPECT_EQ(sight.seen(at), kKeyed);
    EXPECT_EQ(sight.seen(at + TransmitSight::kReactionTime - milliseconds(1)), kKeyed);
    EXPECT_EQ(sight.seen(at + TransmitSight::kReactionTime), kAtRest);
    draw_for(sight, kAtRest, at, milliseconds(300));
    EXPECT_EQ(sight.seen(at), kAtRest);
}

TEST(TransmitSight, AFlickerShorterThanAReactionTimeIsNeverSeen) {
    TransmitSight sight;
    Instant at = Instant{} + std::chrono::hours(1);
    draw_for(sight, kAtRest, at, milliseconds(400));
    draw_for(sight, kKeyed, at, milliseconds(100));
    draw_for(sight, kAtRest, at, milliseconds(100));
    EXPECT_EQ(sight.seen(at), kAtRest);
}

TEST(PressStarts, OnlyWhatIsAndWasSeenAtRest) {
    EXPECT_TRUE(press_starts(false, false));
    EXPECT_FALSE(press_starts(false, true)); // released by the link after the operator saw it keyed
    EXPECT_FALSE(press_starts(true, false)); // keyed by someone the window has not shown yet
    EXPECT_FALSE(press_starts(true, true));
}

} // namespace
} // namespace tavirex
