#include "gui/shell/repaint_hub.h"
#include "gui/shell/repaint_schedule.h"

#include <atomic>
#include <gtest/gtest.h>
#include <thread>

namespace tavirex::shell {
namespace {

using std::chrono::milliseconds;

struct ScheduleTest : ::testing::Test {
    ManualClock clock;
    RepaintSchedule s;
    Instant at(int ms) const { return start + milliseconds(ms); }
    const Instant start = clock.now();
};

TEST_F(ScheduleTest, NothingWantedMeansNoDeadline) {
    EXPECT_FALSE(s.next());
    EXPECT_FALSE(s.due(at(0)));
    EXPECT_FALSE(s.start_sleeping()); // sleeps until an event
}

TEST_F(ScheduleTest, AnImmediateRequestIsDueAtOnceAndGoneAfterTheFrame) {
    s.request(at(0), RepaintSource::Other);
    EXPECT_TRUE(s.due(at(0)));
    s.frame_started(at(0));
    EXPECT_FALSE(s.next());
}

TEST_F(ScheduleTest, AFrameDropsTheEarlierFramesRequestsEvenWhenNotDue) {
    // A window asking for a frame in 500 ms does so again in every frame that still needs it.
    s.request(at(500), RepaintSource::Frame);
    s.frame_started(at(100));
    EXPECT_FALSE(s.next());
    s.request(at(600), RepaintSource::Frame);
    s.request(at(350), RepaintSource::Frame);
    EXPECT_EQ(s.next(), at(350));
}

TEST_F(ScheduleTest, RequestsFromElsewhereStayUntilDue) {
    s.request(at(500), RepaintSource::Other);
    s.request(at(200), RepaintSource::Other);
    s.frame_started(at(100));
    EXPECT_EQ(s.next(), at(200));
    s.frame_started(at(200));
    EXPECT_EQ(s.next(), at(500));
    s.frame_started(at(501));
    EXPECT_FALSE(s.next());
}

TEST_F(ScheduleTest, CloseRequestsFromElsewhereShareAFrame) {
    s.request(at(100), RepaintSource::Other);
    s.request(at(100) + std::chrono::microseconds(300), RepaintSource::Other);
    s.frame_started(at(100));
    EXPECT_FALSE(s.next());
}

TEST_F(ScheduleTest, ManyPendingRequestsAreBoundedAndTheEarliestKept) {
    for (std::size_t i = 0; i < RepaintSchedule::kMaxPending + 100; ++i)
        s.request(at(1000 + 10 * static_cast<int>(i)), RepaintSource::Other);
    s.request(at(5), RepaintSource::Other);
    EXPECT_EQ(s.next(), at(5));
    int frames = 0;
    for (int t = 5; s.next() && frames < 10000; ++frames) {
        t = static_cast<int>((*s.next() - start) / milliseconds(1));
        s.frame_started(at(t));
    }
    EXPECT_LE(frames, static_cast<int>(RepaintSchedule::kMaxPending));
}

TEST_F(ScheduleTest, InputIsFollowedByLateFramesForHoverDelays) {
    s.note_input(at(0));
    s.frame_started(at(0));
    EXPECT_EQ(s.next(), at(0) + RepaintSchedule::kInputFollowUps[0]);
    s.frame_started(*s.next());
    EXPECT_EQ(s.next(), at(0) + RepaintSchedule::kInputFollowUps[1]);
    s.frame_started(*s.next());
    EXPECT_FALSE(s.next()); // then idle: no frames at all
}

TEST_F(ScheduleTest, ASleepingLoopIsWokenOncePerEarlierDeadline) {
    s.request(at(1000), RepaintSource::Other);
    EXPECT_EQ(s.start_sleeping(), at(1000));
    EXPECT_FALSE(s.request(at(2000), RepaintSource::Other)); // later than the wake-up: no need
    EXPECT_TRUE(s.request(at(10), RepaintSource::Other));
    EXPECT_FALSE(s.request(at(10), RepaintSource::Other)); // already woken for this one
    EXPECT_FALSE(s.request(at(20), RepaintSource::Other));
    EXPECT_TRUE(s.request(at(5), RepaintSource::Other));
    s.stop_sleeping();
    EXPECT_FALSE(s.request(at(0), RepaintSource::Other)); // awake: the loop looks before sleeping again
}

TEST_F(ScheduleTest, ALoopSleepingUntilAnEventIsWokenByAnyRequest) {
    EXPECT_FALSE(s.start_sleeping());
    EXPECT_TRUE(s.request(at(60000), RepaintSource::Other));
}

TEST(RepaintHub, RequestsFromAnotherThreadWakeTheSleepingLoop) {
    ManualClock clock;
    std::atomic<int> wakes{0};
    auto hub = std::make_shared<RepaintHub>(clock, [&] { ++wakes; });
    EXPECT_FALSE(hub->start_sleeping());
    std::thread other([&] {
        hub->request_repaint_after(milliseconds(100));
        hub->request_repaint_of("vfo_window");
        hub->request_repaint_of("vfo_window");
    });
    other.join();
    EXPECT_EQ(wakes.load(), 2); // the delayed one, then the earlier immediate one; not the repeat
    hub->stop_sleeping();
    EXPECT_TRUE(hub->due());
}

TEST(RepaintHub, RequestsMadeDuringAFrameLastOneFrame) {
    ManualClock clock;
    RepaintHub hub(clock, [] {});
    hub.frame_started();
    hub.request_repaint_after(milliseconds(500));
    hub.frame_finished();
    EXPECT_FALSE(hub.due());
    clock.advance(milliseconds(100));
    hub.frame_started(); // another frame ran first: the window asks again if it still needs it
    hub.frame_finished();
    clock.advance(milliseconds(500));
    EXPECT_FALSE(hub.due());
}

TEST(RepaintHub, AfterShutDownNothingIsWoken) {
    ManualClock clock;
    int wakes = 0;
    RepaintHub hub(clock, [&] { ++wakes; });
    hub.shut_down();
    EXPECT_FALSE(hub.start_sleeping());
    hub.request_repaint();
    EXPECT_EQ(wakes, 0);
}

} // namespace
} // namespace tavirex::shell
