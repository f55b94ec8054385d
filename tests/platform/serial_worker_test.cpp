#include "platform/serial_worker.h"

#include <gtest/gtest.h>
#include <mutex>
#include <pthread.h>
#include <string>
#include <thread>
#include <vector>

namespace tavirex {
namespace {

TEST(SerialWorkerTest, JobsRunInOrderOffTheCallersThread) {
    std::mutex mutex;
    std::vector<int> order;
    bool off_thread = true;
    const pthread_t caller = pthread_self();
    {
        SerialWorker worker("test-worker");
        for (int i = 0; i < 20; ++i)
            ASSERT_TRUE(worker.submit([&, i](const std::atomic<bool>&) {
                const std::lock_guard lock(mutex);
                off_thread = off_thread && !pthread_equal(pthread_self(), caller);
                order.push_back(i);
            }));
    } // the destructor waits for every job
    ASSERT_EQ(order.size(), 20u);
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(order[i], i);
    EXPECT_TRUE(off_thread);
}

// Finishing tells the running job to stop, still runs the queued ones (they see the flag), then refuses more.
TEST(SerialWorkerTest, FinishStopsTheRunningJobAndRunsTheQueuedOnes) {
    SerialWorker worker("test-worker");
    std::atomic<bool> first_started{false};
    bool queued_saw_stopping = false;
    ASSERT_TRUE(worker.submit([&](const std::atomic<bool>& stopping) {
        first_started = true;
        while (!stopping.load())
            std::this_thread::yield(); // a long job that ends early when asked
    }));
    ASSERT_TRUE(
        worker.submit([&](const std::atomic<bool>& stopping) { queued_saw_stopping = stopping.load(); }));
    while (!first_started.load())
        std::this_thread::yield();
    worker.finish();
    EXPECT_TRUE(queued_saw_stopping);
    EXPECT_FALSE(worker.submit([](const std::atomic<bool>&) {}));
}

} // namespace
} // namespace tavirex
