/*
 * Checks that started threads run their body, joined or detached, with at least the set stack
 * size, and that the manual clock stands still between advances.
 */
#include "platform/thread.h"

#include <gtest/gtest.h>
#include <pthread.h>

#include <atomic>

#include "platform/clock.h"

namespace tavirex {
namespace {

TEST(Thread, RunsBodyWithTwoMebibyteStack) {
    std::size_t stack = 0;
    auto handle = start_thread("stack-probe", [&] {
        pthread_attr_t attr;
        pthread_getattr_np(pthread_self(), &attr);
        pthread_attr_getstacksize(&attr, &stack);
        pthread_attr_destroy(&attr);
    });
    ASSERT_TRUE(handle.ok()) << handle.error();
    // The body writes `stack` through a reference, so it may be read only after the join.
    handle->join();
    EXPECT_GE(stack, kThreadStackSize);
}

TEST(Thread, DetachedThreadRuns) {
    std::atomic<bool> ran{false};
    ASSERT_TRUE(start_detached_thread("detached", [&] { ran = true; }).ok());
    // With no handle to join, the flag is polled, for about one second at most.
    for (int i = 0; i < 200 && !ran; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_TRUE(ran);
}

TEST(ManualClock, MovesOnlyWhenAdvanced) {
    ManualClock clock;
    auto t0 = clock.now();
    EXPECT_EQ(clock.now(), t0);
    clock.advance(milliseconds(20));
    EXPECT_EQ(clock.now() - t0, milliseconds(20));
}

} // namespace
} // namespace tavirex
