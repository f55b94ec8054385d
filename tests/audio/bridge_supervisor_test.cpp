/*
 * Drives BridgeRetry on a hand-moved clock to pin down when a bridge is started, stopped or left
 * alone. The tests ask decide with the wish, whether a bridge is running and the time, then report
 * what happened through failed, started or lost. Those reports set the wait that the next decide
 * obeys. No sound device is opened.
 */
#include "audio/bridge_supervisor.h"

#include <gtest/gtest.h>

namespace tavirex {
namespace {

using std::chrono::seconds;

TEST(BridgeRetry, FailuresBackOffUpToThirtySecondsAndAreWrittenOncePerChange) {
    ManualClock clock;
    BridgeRetry retry;
    std::vector<Duration> delays;
    int written = 0;
    for (int attempt = 0; attempt < 8; ++attempt) {
        ASSERT_EQ(retry.decide(true, false, clock.now()), BridgeAction::Start);
        written += retry.failed("Microphone d'entrée PC introuvable", clock.now());
        // The wait doubles from 1 s to 16 s, and the next doubling, 32 s, is held at 30 s.
        delays.push_back(*retry.next_attempt() - clock.now());
        // One millisecond short of the wait nothing may start; the last millisecond makes the next
        // round's decide answer Start.
        clock.advance(delays.back() - milliseconds(1));
        EXPECT_EQ(retry.decide(true, false, clock.now()), BridgeAction::None);
        clock.advance(milliseconds(1));
    }
    EXPECT_EQ(delays, (std::vector<Duration>{seconds(1), seconds(2), seconds(4), seconds(8), seconds(16),
                                             seconds(30), seconds(30), seconds(30)}));
    EXPECT_EQ(written, 1);
    EXPECT_TRUE(retry.failed("Format d'entrée micro non géré", clock.now())); // a new text is written
}

TEST(BridgeRetry, NewWishTriesAtOnceButTheSameFailureIsNotWrittenAgain) {
    ManualClock clock;
    BridgeRetry retry;
    EXPECT_TRUE(retry.failed("absent", clock.now()));
    EXPECT_EQ(retry.decide(false, false, clock.now()), BridgeAction::None);
    // The clock has not moved since the failure, so dropping the wish is what ended the wait.
    EXPECT_EQ(retry.decide(true, false, clock.now()), BridgeAction::Start);
    EXPECT_FALSE(retry.failed("absent", clock.now()));
    retry.started();
    EXPECT_EQ(retry.decide(true, true, clock.now()), BridgeAction::None);
    EXPECT_EQ(retry.decide(false, true, clock.now()), BridgeAction::Stop);
    EXPECT_TRUE(retry.failed("absent", clock.now())); // written again after a success
}

TEST(BridgeRetry, LostDeviceIsRetriedAfterOneSecond) {
    ManualClock clock;
    BridgeRetry retry;
    retry.started();
    retry.lost(clock.now());
    EXPECT_EQ(retry.decide(true, false, clock.now() + milliseconds(999)), BridgeAction::None);
    EXPECT_EQ(retry.decide(true, false, clock.now() + seconds(1)), BridgeAction::Start);
}

} // namespace
} // namespace tavirex
