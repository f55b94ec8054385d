// The count of the threads the program's end waits for, and its bounded wait.
#include "platform/thread_census.h"

#include <gtest/gtest.h>
#include <thread>

namespace tavirex {
namespace {

using namespace std::chrono_literals;

TEST(ThreadCensus, TheEndWaitsForEveryCountedThreadButNoLongerThanItsBound) {
    ThreadCensus census;
    EXPECT_TRUE(census.wait_all_ended(0ms)) << "nothing runs";
    auto first = census.enter();
    auto second = census.enter();
    EXPECT_EQ(census.running(), 2);
    const auto asked = SteadyClock::now();
    EXPECT_FALSE(census.wait_all_ended(50ms));
    EXPECT_GE(SteadyClock::now() - asked, 50ms);
    first.reset();
    std::thread ending([entry = std::move(second)]() mutable {
        std::this_thread::sleep_for(30ms);
        entry.reset();
    });
    EXPECT_TRUE(census.wait_all_ended(5s));
    EXPECT_EQ(census.running(), 0);
    ending.join();
}

} // namespace
} // namespace tavirex
