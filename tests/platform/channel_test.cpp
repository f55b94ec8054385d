/*
 * Exercises the channel's sender and receiver: ordering, closing from either end, the capacity
 * limit and timed waiting. Dropping an end is done by moving it into a scoped local, so the tests
 * also rely on a moved-from handle no longer counting as live.
 */
#include "platform/channel.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace tavirex {
namespace {

TEST(Channel, DeliversInOrderFromSeveralProducers) {
    auto [tx, rx] = make_channel<int>();
    std::vector<std::thread> producers;
    for (int p = 0; p < 4; ++p)
        producers.emplace_back([tx = tx, p]() mutable {
            for (int i = 0; i < 1000; ++i) ASSERT_TRUE(tx.send(p * 1000 + i));
        });
    // Joining first means that an empty queue ends the loop below only once all 4000 values are
    // taken.
    for (auto& t : producers) t.join();
    std::vector<int> last(4, -1);
    int count = 0;
    while (auto got = rx.try_recv()) {
        // Producer p sends p * 1000 to p * 1000 + 999, so the division recovers it: 2345 came from
        // producer 2.
        int p = *got.value / 1000;
        EXPECT_GT(*got.value, last[p]); // each producer's values keep their order
        last[p] = *got.value;
        ++count;
    }
    EXPECT_EQ(count, 4000);
}

TEST(Channel, ReceiverSeesEmptyThenClosedWhenAllSendersGone) {
    auto channel = make_channel<int>();
    auto rx = std::move(channel.receiver);
    {
        auto copy = channel.sender;
        EXPECT_EQ(rx.try_recv().status, RecvStatus::Empty);
        copy.send(7);
        auto moved = std::move(channel.sender);
        EXPECT_EQ(rx.try_recv().value, 7);
        EXPECT_EQ(rx.try_recv().status, RecvStatus::Empty); // `copy` and `moved` still live
    }
    EXPECT_EQ(rx.try_recv().status, RecvStatus::Closed);
}

TEST(Channel, QueuedValuesAreDeliveredBeforeClosed) {
    auto [tx, rx] = make_channel<int>();
    tx.send(1);
    { auto gone = std::move(tx); }
    EXPECT_EQ(rx.try_recv().value, 1);
    EXPECT_EQ(rx.try_recv().status, RecvStatus::Closed);
}

TEST(Channel, SendFailsOnceReceiverIsGone) {
    auto channel = make_channel<int>();
    { auto gone = std::move(channel.receiver); }
    EXPECT_FALSE(channel.sender.send(1));
    EXPECT_EQ(channel.sender.try_send(1), SendError::Disconnected);
    EXPECT_FALSE(channel.sender.receiver_alive());
}

TEST(Channel, BoundedTrySendReportsFullWithoutWaiting) {
    auto [tx, rx] = make_channel<int>(2);
    EXPECT_EQ(tx.try_send(1), std::nullopt);
    EXPECT_EQ(tx.try_send(2), std::nullopt);
    // The refused 3 must not be queued; the final size of 2 counts only the values 2 and the
    // retried 3.
    EXPECT_EQ(tx.try_send(3), SendError::Full);
    EXPECT_EQ(rx.try_recv().value, 1);
    EXPECT_EQ(tx.try_send(3), std::nullopt);
    EXPECT_EQ(rx.size(), 2u);
}

TEST(Channel, BoundedSendWaitsForRoomAndWakesOnReceiverDrop) {
    auto channel = make_channel<int>(1);
    ASSERT_TRUE(channel.sender.send(1));
    // Starts true so that the false checked at the end can only come from `send`.
    std::atomic<bool> result{true};
    std::thread blocked([&] { result = channel.sender.send(2); });
    // Gives the thread time to block on the full queue. If it runs late, `send` still fails
    // because the receiver is gone.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    { auto gone = std::move(channel.receiver); }
    blocked.join();
    EXPECT_FALSE(result.load());
}

TEST(Channel, RecvForTimesOutOnEmptyChannel) {
    auto [tx, rx] = make_channel<int>();
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(rx.recv_for(std::chrono::milliseconds(30)).status, RecvStatus::Empty);
    // Allows 5 ms less than the requested 30 ms for timer differences.
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(25));
}

} // namespace
} // namespace tavirex
