#include "gui/shell/repaint_hub.h"
#include "gui/shell/repaint_schedule.h"
#include "gui/shell/shell.h"

#include <atomic>
#include <functional>
#include <future>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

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

TEST_F(ScheduleTest, ABodyRunDropsItsEarlierRequestsEvenWhenNotDue) {
    // A window asking for a frame in 500 ms does so again in every run of its body that still needs it.
    s.request(at(500), RepaintSource::Frame, "clock_window", "clock_window");
    s.frame_started(at(100));
    s.body_started("clock_window");
    EXPECT_FALSE(s.next());
    s.request(at(600), RepaintSource::Frame, "clock_window", "clock_window");
    s.request(at(350), RepaintSource::Frame, "clock_window", "clock_window");
    EXPECT_EQ(s.next(), at(350));
}

TEST_F(ScheduleTest, ABodyThatDoesNotRunKeepsItsRequests) {
    // The clock's next tick stays while frames for other windows run without the clock's body.
    s.request(at(1000), RepaintSource::Frame, "clock_window", "clock_window");
    s.request(at(10), RepaintSource::Other, "scope_window");
    const FrameWindows first = s.frame_started(at(10));
    s.body_started("root");
    s.body_started("scope_window");
    EXPECT_TRUE(first.contains("scope_window"));
    EXPECT_FALSE(first.contains("clock_window"));
    EXPECT_EQ(s.next(), at(1000));
    const FrameWindows tick = s.frame_started(at(1000));
    EXPECT_TRUE(tick.contains("clock_window"));
    EXPECT_FALSE(tick.contains("scope_window"));
    EXPECT_FALSE(tick.every());
}

TEST_F(ScheduleTest, AFrameBuildsTheWindowsItsDueRequestsName) {
    s.request(at(0), RepaintSource::Other, "scope_window");
    s.request(at(0), RepaintSource::Other, "mid_window");
    s.request(at(50), RepaintSource::Other, "vfo_window");
    const FrameWindows now = s.frame_started(at(0));
    EXPECT_TRUE(now.contains("scope_window"));
    EXPECT_TRUE(now.contains("mid_window"));
    EXPECT_FALSE(now.contains("vfo_window")); // not due yet
    EXPECT_FALSE(now.every());
    s.request(at(60), RepaintSource::Other); // no window named: every window
    EXPECT_TRUE(s.frame_started(at(60)).every());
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
    EXPECT_TRUE(s.frame_started(*s.next()).every()); // the window under the pointer may be any window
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

TEST(RepaintHub, TheLoopItWakesCanLookAtTheScheduleAtOnce) {
    // The wake-up is raised after the schedule's lock is let go: the woken loop asking whether a frame is
    // due must not wait for the thread that woke it.
    ManualClock clock;
    std::shared_ptr<RepaintHub> hub;
    std::atomic<bool> answered{false};
    std::thread loop;
    hub = std::make_shared<RepaintHub>(clock, [&] {
        std::promise<bool> due;
        std::future<bool> seen = due.get_future();
        loop = std::thread([&hub, due = std::move(due)]() mutable { due.set_value(hub->due()); });
        answered = seen.wait_for(std::chrono::seconds(2)) == std::future_status::ready && seen.get();
    });
    EXPECT_FALSE(hub->start_sleeping());
    std::thread other([&] { hub->request_repaint_of("scope_window"); });
    other.join();
    if (loop.joinable()) loop.join();
    EXPECT_TRUE(answered.load());
}

TEST(RepaintHub, NothingIsWokenOnceShutDown) {
    ManualClock clock;
    std::atomic<int> wakes{0};
    RepaintHub hub(clock, [&] { ++wakes; });
    EXPECT_FALSE(hub.start_sleeping());
    hub.shut_down();
    std::thread other([&] { hub.request_repaint(); });
    other.join();
    EXPECT_EQ(wakes.load(), 0);
    EXPECT_TRUE(hub.due()); // still accepted
}

TEST(RepaintHub, RequestsMadeDuringAFrameLastOneRunOfTheirBody) {
    ManualClock clock;
    RepaintHub hub(clock, [] {});
    hub.frame_started();
    hub.body_started("root");
    hub.request_repaint_after(milliseconds(500));
    hub.frame_finished();
    EXPECT_FALSE(hub.due());
    clock.advance(milliseconds(100));
    hub.frame_started(); // the root ran again first: it asks again if it still needs it
    hub.body_started("root");
    hub.frame_finished();
    clock.advance(milliseconds(500));
    EXPECT_FALSE(hub.due());
}

// One frame of the event loop as the shell runs it: the application's work (its own body), inside which the
// root's body when the frame builds it, then the bodies of the other windows the frame builds, each between
// body_started and body_finished.
struct HubFrame {
    RepaintHub& hub;
    std::vector<std::string> ran;
    void run(const std::vector<std::pair<std::string, std::function<void()>>>& bodies) {
        hub.frame_started();
        std::string previous = hub.body_started(kApplicationFrameId);
        std::vector<std::string> finish;
        for (const auto& [window, body] : bodies) {
            if (window == kApplicationFrameId) {
                body();
                continue;
            }
            if (!hub.runs_this_frame(window)) {
                hub.body_passed(window);
                continue;
            }
            ran.push_back(window);
            std::string before = hub.body_started(window);
            body();
            if (window == kRootViewportId) { // the root's body lasts to the end of the application's work
                finish.push_back(std::move(before));
                continue;
            }
            hub.body_finished(std::move(before));
        }
        for (std::string& before : finish)
            hub.body_finished(std::move(before));
        hub.body_finished(std::move(previous));
        hub.frame_finished();
    }
};

const std::string kApp(kApplicationFrameId);

TEST(RepaintHub, ALinkEventRunsTheApplicationAndOnlyTheWindowsItNames) {
    // A scope line taken in is drawn by the scope window in that frame, with no second frame, and the main
    // bar (which does not show it) keeps its picture.
    ManualClock clock;
    RepaintHub hub(clock, [] {});
    HubFrame frame{hub, {}};
    hub.request_repaint_of(kApplicationFrameId); // the link thread's event
    EXPECT_TRUE(hub.due());
    frame.run({{kApp, [&] { hub.request_repaint_of("scope_window"); }},
               {"root", [] {}},
               {"vfo_window", [] {}},
               {"scope_window", [] {}}});
    EXPECT_EQ(frame.ran, std::vector<std::string>{"scope_window"});
    EXPECT_FALSE(hub.due());
}

TEST(RepaintHub, TheApplicationNamingTheRootBuildsItInTheSameFrame) {
    ManualClock clock;
    RepaintHub hub(clock, [] {});
    HubFrame frame{hub, {}};
    hub.request_repaint_of(kApplicationFrameId);
    frame.run({{kApp, [&] { hub.request_repaint_of("root"); }}, {"root", [] {}}, {"vfo_window", [] {}}});
    EXPECT_EQ(frame.ran, std::vector<std::string>{"root"});
    EXPECT_FALSE(hub.due());
}

TEST(RepaintHub, ARequestOfTheRootOrOfABuiltWindowWantsTheNextFrame) {
    ManualClock clock;
    RepaintHub hub(clock, [] {});
    HubFrame frame{hub, {}};
    hub.request_repaint_of("vfo_window");
    // The root's body did not run: asked for after that, it runs in the next frame.
    frame.run(
        {{"root", [] {}}, {"vfo_window", [&] { hub.request_repaint_of("root"); }}, {"scope_window", [] {}}});
    EXPECT_EQ(frame.ran, std::vector<std::string>{"vfo_window"});
    ASSERT_TRUE(hub.due());
    frame.ran.clear();
    frame.run({{"root", [&] { hub.request_repaint(); }}, {"vfo_window", [] {}}, {"scope_window", [] {}}});
    // The root asking without a name builds the windows not built yet.
    EXPECT_EQ(frame.ran, (std::vector<std::string>{"root", "vfo_window", "scope_window"}));
}

TEST(RepaintHub, AWindowNamedAfterItWasPassedOverIsBuiltInTheNextFrame) {
    // A store result applied at the end of the application's work names the memory manager, whose body
    // this frame already passed over: the next frame builds it, without waiting for input over it.
    ManualClock clock;
    RepaintHub hub(clock, [] {});
    HubFrame frame{hub, {}};
    hub.request_repaint_of("root");
    frame.run({{"root", [] {}},
               {"mem_manager_window", [] {}},
               {kApp, [&] { hub.request_repaint_of("mem_manager_window"); }}});
    EXPECT_EQ(frame.ran, std::vector<std::string>{"root"});
    ASSERT_TRUE(hub.due());
    frame.ran.clear();
    frame.run({{"root", [] {}}, {"mem_manager_window", [] {}}, {kApp, [] {}}});
    EXPECT_EQ(frame.ran, std::vector<std::string>{"mem_manager_window"});
}

TEST(RepaintHub, TheApplicationAskingWithoutANameBuildsEveryWindowNowAndNext) {
    ManualClock clock;
    RepaintHub hub(clock, [] {});
    HubFrame frame{hub, {}};
    hub.request_repaint_of(kApplicationFrameId);
    frame.run(
        {{kApp, [&] { hub.request_repaint(); }}, {"root", [] {}}, {"vfo_window", [] {}}, {"clock_window", [] {
                                                                                          }}});
    EXPECT_EQ(frame.ran, (std::vector<std::string>{"root", "vfo_window", "clock_window"}));
    frame.ran.clear();
    frame.run({{kApp, [] {}}, {"root", [] {}}, {"vfo_window", [] {}}, {"clock_window", [] {}}});
    EXPECT_EQ(frame.ran, (std::vector<std::string>{"root", "vfo_window", "clock_window"}));
}

TEST(RepaintHub, TheApplicationsDelayedRequestOfTheRootBuildsTheRootAlone) {
    // The main bar's half-second look at the pointer must not rebuild every window twice a second, and the
    // application asks again in every frame it runs, so the look stays half a second after the last frame.
    ManualClock clock;
    RepaintHub hub(clock, [] {});
    HubFrame frame{hub, {}};
    const auto look = [&] { hub.request_repaint_of_after("root", milliseconds(500)); };
    hub.request_repaint_of(kApplicationFrameId);
    frame.run({{kApp, look}, {"root", [] {}}, {"vfo_window", [] {}}});
    EXPECT_TRUE(frame.ran.empty());
    clock.advance(milliseconds(300));
    hub.request_repaint_of(kApplicationFrameId);
    frame.run({{kApp, look}, {"root", [] {}}, {"vfo_window", [] {}}});
    clock.advance(milliseconds(300));
    EXPECT_FALSE(hub.due());
    clock.advance(milliseconds(200));
    ASSERT_TRUE(hub.due());
    frame.run({{kApp, [] {}}, {"root", [] {}}, {"vfo_window", [] {}}});
    EXPECT_EQ(frame.ran, std::vector<std::string>{"root"});
}

TEST(RepaintHub, TheRootsOwnDelayedRequestOutlivesFramesItDoesNotBuild) {
    // A request the main bar's body makes for later is dropped only by the body's next run.
    ManualClock clock;
    RepaintHub hub(clock, [] {});
    HubFrame frame{hub, {}};
    hub.request_repaint_of("root");
    frame.run({{"root", [&] { hub.request_repaint_after(milliseconds(500)); }}, {"vfo_window", [] {}}});
    frame.ran.clear();
    clock.advance(milliseconds(100));
    hub.request_repaint_of(kApplicationFrameId); // frames of the application alone meanwhile
    frame.run({{kApp, [] {}}, {"root", [] {}}, {"vfo_window", [] {}}});
    EXPECT_TRUE(frame.ran.empty());
    clock.advance(milliseconds(400));
    ASSERT_TRUE(hub.due());
    frame.run({{kApp, [] {}}, {"root", [] {}}, {"vfo_window", [] {}}});
    EXPECT_EQ(frame.ran, (std::vector<std::string>{"root", "vfo_window"}));
}

TEST(RepaintHub, RequestsFromAnotherThreadWithoutANameBuildEveryWindow) {
    ManualClock clock;
    RepaintHub hub(clock, [] {});
    HubFrame frame{hub, {}};
    std::thread other([&] { hub.request_repaint(); });
    other.join();
    frame.run({{"root", [] {}}, {"vfo_window", [] {}}, {"scope_window", [] {}}});
    EXPECT_EQ(frame.ran, (std::vector<std::string>{"root", "vfo_window", "scope_window"}));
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
