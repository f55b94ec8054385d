#include "audio/underrun_clock.h"

#include <gtest/gtest.h>

namespace tavirex {
namespace {

using namespace std::chrono_literals;

TEST(UnderrunClock, AHoleIsCountedOnceAndMeasuredFromWhenTheBufferRanOut) {
    const Instant start{};
    UnderrunClock clock;
    EXPECT_FALSE(clock.wrote(start, 60ms));
    EXPECT_FALSE(clock.wrote(start + 10ms, 55ms)); // runs dry at 65 ms
    // The server says so twice for one hole; the next write, at 314 ms, ends it: 249 ms.
    EXPECT_TRUE(clock.underrun());
    EXPECT_FALSE(clock.underrun());
    EXPECT_EQ(clock.wrote(start + 314ms, 60ms), 249ms);
    EXPECT_EQ(clock.holes(), 1u);
    // A report that came only as the buffer ran out: a hole of no length, still one.
    EXPECT_TRUE(clock.underrun());
    EXPECT_EQ(clock.wrote(start + 320ms, 60ms), 0ms);
    EXPECT_EQ(clock.holes(), 2u);
    EXPECT_EQ(clock.total(), 249ms);
}

} // namespace
} // namespace tavirex
