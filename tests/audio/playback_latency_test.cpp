#include "audio/playback_latency.h"

#include <gtest/gtest.h>

namespace tavirex {
namespace {

using namespace std::chrono_literals;

constexpr LatencyBounds kBounds{.base = 60ms, .widest = 250ms};

TEST(PlaybackLatency, AHoleWidensTheBufferByItsLengthUpToTheBound) {
    struct Case {
        Duration first, second;
        Duration after_first, after_second;
    };
    const Case cases[] = {
        {69ms, 0ms, 129ms, 149ms},    // a hole of 69 ms; a second, unmeasured one widens by the least step
        {5ms, 5ms, 80ms, 100ms},      // short holes widen by the least step
        {150ms, 150ms, 210ms, 250ms}, // the second is bounded
        {400ms, 10ms, 250ms, 250ms},  // one longer than the bound
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "holes of " << c.first.count() << " and " << c.second.count());
        const Instant start{};
        PlaybackLatency latency(kBounds, start);
        EXPECT_EQ(latency.at(start + 1s), 60ms);
        EXPECT_EQ(latency.after_underrun(c.first, start + 2s), c.after_first);
        EXPECT_EQ(latency.after_underrun(c.second, start + 3s), c.after_second);
        EXPECT_EQ(latency.target(), c.after_second);
    }
}

TEST(PlaybackLatency, AWholeStreamNarrowsSlowlyBackToItsBase) {
    const Instant start{};
    PlaybackLatency latency(kBounds, start);
    latency.after_underrun(100ms, start);
    // Nothing for a minute after the hole; then 2 ms every 10 s.
    EXPECT_EQ(latency.at(start + 59s), 160ms);
    EXPECT_EQ(latency.at(start + 60s), 158ms);
    EXPECT_EQ(latency.at(start + 65s), 158ms);
    EXPECT_EQ(latency.at(start + 70s), 156ms);
    // Another hole starts the minute again, from where it had come.
    EXPECT_EQ(latency.after_underrun(30ms, start + 71s), 186ms);
    EXPECT_EQ(latency.at(start + 130s), 186ms);
    Duration last = latency.target();
    for (Instant t = start + 131s; t < start + 2000s; t += 1s) {
        const Duration now = latency.at(t);
        EXPECT_LE(last - now, 2ms);
        last = now;
    }
    EXPECT_EQ(last, 60ms); // never below its base
}

} // namespace
} // namespace tavirex
