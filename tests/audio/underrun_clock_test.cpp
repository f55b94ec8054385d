#include "audio/underrun_clock.h"

#include <gtest/gtest.h>

namespace tavirex {
namespace {

using namespace std::chrono_literals;

TEST(UnderrunClock, AHoleIsCountedOnceAndMeasuredFromWhenTheBufferRanOut) {
    const Instant start{};
    UnderrunClock clock;
    EXPECT_FALSE(clock.wrote(start, 0ms, 60ms));
    EXPECT_FALSE(clock.wrote(start + 10ms, 50ms, 55ms)); // runs dry at 65 ms
    // The server says so twice for one hole; the next write, at 314 ms into the empty buffer, ends it.
    EXPECT_TRUE(clock.underrun().counted);
    EXPECT_FALSE(clock.underrun().counted);
    EXPECT_EQ(clock.wrote(start + 314ms, 0ms, 60ms), 249ms);
    EXPECT_EQ(clock.holes(), 1u);
    // The report comes only after the write that ended the hole (one message from the server's main
    // thread once it runs again): the length is known at once.
    EXPECT_FALSE(clock.wrote(start + 500ms, 0ms, 60ms)); // dry since 374 ms
    const UnderrunClock::Report late = clock.underrun();
    EXPECT_TRUE(late.counted);
    EXPECT_EQ(late.length, 126ms);
    // A write that found the server still holding something ended no hole; a report then is one of no
    // known length yet, ended by the next write into an empty buffer.
    EXPECT_FALSE(clock.wrote(start + 520ms, 40ms, 60ms));
    const UnderrunClock::Report open = clock.underrun();
    EXPECT_TRUE(open.counted);
    EXPECT_FALSE(open.length);
    EXPECT_EQ(clock.wrote(start + 600ms, 0ms, 60ms), 20ms);
    EXPECT_EQ(clock.holes(), 3u);
    EXPECT_EQ(clock.total(), 249ms + 126ms + 20ms);
}

} // namespace
} // namespace tavirex
