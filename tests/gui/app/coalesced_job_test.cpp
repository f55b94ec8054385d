#include "gui/app/coalesced_job.h"

#include <gtest/gtest.h>
#include <vector>

namespace tavirex {
namespace {

using namespace std::chrono_literals;

// A slider dragged for `drag` with a step every 20 ms, then let go; each frame (every 5 ms) serves the job,
// which runs for `run`. Returns the instants (from the start) the job was run.
std::vector<Duration> drag_slider(Duration drag, Duration run) {
    CoalescedJob saves;
    const Instant t0 = Instant{} + 1h;
    std::vector<Duration> runs;
    Instant running_until = Instant::max();
    for (Duration t = 0ms; t < drag + 3s; t += 5ms) {
        const Instant now = t0 + t;
        if (now >= running_until) {
            saves.ended();
            running_until = Instant::max();
        }
        if (t < drag && t % 20ms == 0ms) saves.ask(now, Due::Soon);
        if (t == drag) saves.hurry(now); // let go
        if (saves.take_due(now)) {
            runs.push_back(t);
            running_until = now + run;
        }
    }
    return runs;
}

TEST(CoalescedJob, ASliderDragSavesOnceASecondAndOnceWhenLetGo) {
    struct Case {
        Duration drag;
        Duration run;
        std::size_t most;
    };
    for (const Case c : {Case{3s, 10ms, 4}, Case{3050ms, 10ms, 4}, Case{3s, 1500ms, 4}, Case{200ms, 10ms, 1},
                         Case{10s, 10ms, 11}}) {
        const auto runs = drag_slider(c.drag, c.run);
        ASSERT_FALSE(runs.empty());
        EXPECT_LE(runs.size(), c.most) << "drag of " << c.drag.count();
        // The last save follows the last step (it writes it), at the let-go at the latest, or as soon as the
        // one running then ends.
        const Duration last_step = (c.drag - 1ms) / 20ms * 20ms;
        EXPECT_GE(runs.back(), last_step);
        EXPECT_LE(runs.back(), c.drag + c.run + 5ms);
        for (std::size_t i = 1; i + 1 < runs.size(); ++i)
            EXPECT_GE(runs[i] - runs[i - 1], 1s);
    }
}

TEST(CoalescedJob, AskedWhileOneRunsItWaitsForItsEndAndMakesOne) {
    CoalescedJob job;
    const Instant t0 = Instant{} + 1h;
    EXPECT_FALSE(job.take_due(t0)); // nothing asked
    job.ask(t0, Due::AtOnce);
    EXPECT_TRUE(job.take_due(t0));
    EXPECT_TRUE(job.running());
    for (int i = 0; i < 5; ++i)
        job.ask(t0 + 1ms * i, Due::AtOnce);
    EXPECT_FALSE(job.due()); // none is due while one runs
    EXPECT_FALSE(job.take_due(t0 + 1s));
    job.ended();
    EXPECT_EQ(job.due(), t0);
    EXPECT_TRUE(job.take_due(t0 + 1s)); // the five made one
    job.ended();
    EXPECT_FALSE(job.take_due(t0 + 2s));
    // A let-go with nothing asked asks nothing.
    job.hurry(t0 + 2s);
    EXPECT_FALSE(job.take_due(t0 + 2s));
    // A step asks within the spacing, a complete change at once.
    job.ask(t0 + 3s, Due::Soon);
    EXPECT_EQ(job.due(), t0 + 3s + kSliderSaveSpacing);
    job.ask(t0 + 3500ms, Due::AtOnce);
    EXPECT_EQ(job.due(), t0 + 3500ms);
}

TEST(CoalescedJob, JobEndEndsItWhateverWayTheJobLeaves) {
    CoalescedJob job;
    job.ask(Instant{}, Due::AtOnce);
    ASSERT_TRUE(job.take_due(Instant{}));
    try {
        const JobEnd end(job);
        throw std::runtime_error("disque plein");
    } catch (const std::runtime_error&) {
    }
    EXPECT_FALSE(job.running());
}

} // namespace
} // namespace tavirex
