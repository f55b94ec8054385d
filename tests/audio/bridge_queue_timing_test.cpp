// A bridge's queue driven as the sound server's callbacks drive it, on a simulated clock: the capture side
// delivers irregular pieces of about 1.8 ms, the playback side asks for 7.6 ms at a time, the two clocks
// differ by 0.1 % either way, and one side stalls once.

#include "audio/sample_queue.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <gtest/gtest.h>
#include <vector>

namespace tavirex {
namespace {

constexpr int kRate = 48000;
constexpr std::size_t kChannels = 2;
constexpr std::size_t kPopFrames = 365; // 7.6 ms
constexpr double kSeconds = 30;
constexpr double kStallAt = 12;

enum class Stalled { None, Capture, Playback };

struct Case {
    double capture_fast; // the capture clock's rate against the playback clock's, less one
    Stalled stalled;
    double stall_ms;
};

// The capture side: a sound that never passes through zero, so a silence played is seen; irregular pieces
// (0.6 to 3 ms, about 1.8 ms on average) of what its own clock has produced since the last one.
class Capture {
  public:
    explicit Capture(double fast) : fast_(fast) {}
    double next_push() {
        seed_ = seed_ * 6364136223846793005ULL + 1442695040888963407ULL;
        const double piece =
            0.6e-3 + 2.4e-3 * static_cast<double>(seed_ >> 40) / static_cast<double>(1 << 24);
        return piece;
    }
    void deliver(SampleQueue& queue, double now) {
        const auto due = static_cast<std::uint64_t>(now * kRate * (1 + fast_));
        std::vector<float> samples;
        for (; frames_ < due; ++frames_) {
            const float value =
                0.5f + 0.25f * static_cast<float>(std::sin(static_cast<double>(frames_) * 0.13));
            samples.insert(samples.end(), kChannels, value);
        }
        queue.push(std::span<const float>(samples));
    }

  private:
    double fast_;
    std::uint64_t seed_ = 12345;
    std::uint64_t frames_ = 0;
};

struct Played {
    std::vector<double>
        silence_at; // the instants of callbacks that played some silence after the first sound
    std::uint64_t silent_samples = 0; // seen in what was played after the first sound
    std::vector<std::pair<double, std::size_t>> fill_after_pop;
};

Played run(SampleQueue& queue, const Case& c) {
    Capture capture(c.capture_fast);
    const double pop_every = static_cast<double>(kPopFrames) / kRate;
    const double stall = c.stall_ms / 1000;
    double next_push = capture.next_push(), next_pop = pop_every;
    bool sounded = false;
    Played seen;
    std::vector<float> out;
    while (next_pop < kSeconds) {
        if (next_push <= next_pop) {
            // A stalled capture callback delivers everything it held when it comes back.
            if (c.stalled == Stalled::Capture && next_push >= kStallAt && next_push < kStallAt + stall) {
                next_push = kStallAt + stall;
                continue;
            }
            capture.deliver(queue, next_push);
            next_push += capture.next_push();
            continue;
        }
        std::size_t frames = kPopFrames;
        // A stalled playback callback: the server plays from its own 30 ms buffer meanwhile, and then asks
        // for what it played, never for more than that buffer (beyond, it ran dry itself).
        if (c.stalled == Stalled::Playback && next_pop >= kStallAt && next_pop < kStallAt + stall) {
            next_pop = kStallAt + stall;
            frames = static_cast<std::size_t>(std::min(stall + pop_every, 0.030) * kRate);
        }
        out.assign(frames * kChannels, 1.0f);
        queue.pop(std::span<float>(out));
        const auto silent = static_cast<std::size_t>(std::count(out.begin(), out.end(), 0.0f));
        if (sounded && silent > 0) {
            seen.silence_at.push_back(next_pop);
            seen.silent_samples += silent;
        }
        sounded = sounded || silent < out.size();
        seen.fill_after_pop.emplace_back(next_pop, queue.size());
        next_pop += pop_every;
    }
    return seen;
}

// The least fill left after a callback between two instants, in milliseconds.
double least_fill_ms(const Played& r, double from, double to) {
    std::size_t least = SIZE_MAX;
    for (const auto& [at, fill] : r.fill_after_pop)
        if (at >= from && at < to) least = std::min(least, fill);
    return static_cast<double>(least) / (kRate * kChannels / 1000.0);
}

TEST(BridgeQueueTiming, TheMarginHoldsThroughClockDifferencesAndStalls) {
    const Case cases[] = {
        {+0.001, Stalled::None, 0},       {-0.001, Stalled::None, 0},      {+0.001, Stalled::Capture, 20},
        {-0.001, Stalled::Capture, 20},   {+0.001, Stalled::Capture, 100}, {-0.001, Stalled::Capture, 100},
        {+0.001, Stalled::Playback, 20},  {-0.001, Stalled::Playback, 20}, {+0.001, Stalled::Playback, 100},
        {-0.001, Stalled::Playback, 100},
    };
    const double target = kBridgeQueueMarginMs;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "capture clock " << c.capture_fast * 100 << " %, stall "
                                        << static_cast<int>(c.stalled) << " of " << c.stall_ms << " ms");
        SampleQueue queue(kChannels, fill_limits_for(kRate, kChannels),
                          bridge_queue_capacity(kRate, kChannels));
        const Played r = run(queue, c);
        const double stall_end = kStallAt + c.stall_ms / 1000;

        // Silence only across the stall itself, and every sample of it counted.
        EXPECT_EQ(r.silent_samples, queue.silence_played());
        for (const double at : r.silence_at) {
            EXPECT_GE(at, kStallAt);
            EXPECT_LE(at, stall_end + 0.010);
        }
        // A capture stall no longer than the margin and the playback's own buffer never runs the queue dry.
        if (c.stalled == Stalled::None || c.stall_ms <= 20) {
            EXPECT_EQ(queue.silence_played(), 0u);
        }
        if (c.stalled == Stalled::Capture && c.stall_ms == 100) {
            EXPECT_GT(queue.silence_played(), 0u);
            EXPECT_EQ(queue.dry_outs(), 1u);
        }
        EXPECT_EQ(queue.dropped_full(), 0u);
        // The clocks' difference is taken by rate: nothing is cut but a stall's left-over.
        if (c.stalled == Stalled::None) {
            EXPECT_EQ(queue.trims(), 0u);
        }
        EXPECT_LE(queue.trims(), 1u);

        // The standing fill at its target before the stall, within 2 s after it, and flat to the end.
        EXPECT_NEAR(least_fill_ms(r, 5, kStallAt), target, 2.0);
        EXPECT_NEAR(least_fill_ms(r, stall_end + 2, stall_end + 3), target, 3.0);
        EXPECT_NEAR(least_fill_ms(r, kSeconds - 2, kSeconds), target, 2.0);
        // Read faster than one for a fast capture clock, slower for a slow one.
        EXPECT_GT((queue.rate_ratio() - 1) / c.capture_fast, 0.2);
        EXPECT_LT((queue.rate_ratio() - 1) / c.capture_fast, 2.0);
    }
}

} // namespace
} // namespace tavirex
