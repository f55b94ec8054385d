// A bridge's queue driven as the sound server drives it, on a simulated clock: the capture side delivers
// irregular pieces of about 1.8 ms; the playback side is a server that plays 7.6 ms at a time from its own
// buffer and asks, through its main thread, for what that buffer lacks of its target (widened after each
// hole, as the bridge's playback stream does). The two clocks differ by 0.1 % either way, and once the
// capture side or the server's main thread stalls.

#include "audio/playback_latency.h"
#include "audio/sample_queue.h"
#include "audio/underrun_clock.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <gtest/gtest.h>
#include <vector>

namespace tavirex {
namespace {

using namespace std::chrono_literals;

constexpr int kRate = 48000;
constexpr std::size_t kChannels = 2;
constexpr std::size_t kTickFrames = 365;    // 7.6 ms played by the server's I/O thread at a time
constexpr std::size_t kRequestFrames = 480; // the server asks once 10 ms are missing
constexpr double kSeconds = 420;
constexpr double kStallAt = 200;

enum class Stalled { None, Capture, Server };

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
        return 0.6e-3 + 2.4e-3 * static_cast<double>(seed_ >> 40) / static_cast<double>(1 << 24);
    }
    void deliver(SampleQueue& queue, double now) {
        const auto due = static_cast<std::uint64_t>(now * kRate * (1 + fast_));
        samples_.clear();
        for (; frames_ < due; ++frames_) {
            const float value =
                0.5f + 0.25f * static_cast<float>(std::sin(static_cast<double>(frames_) * 0.13));
            samples_.insert(samples_.end(), kChannels, value);
        }
        queue.push(std::span<const float>(samples_));
    }

  private:
    double fast_;
    std::uint64_t seed_ = 12345;
    std::uint64_t frames_ = 0;
    std::vector<float> samples_;
};

Instant at(double seconds) {
    return Instant{} + std::chrono::duration_cast<Duration>(std::chrono::duration<double>(seconds));
}

struct Played {
    std::uint64_t silent_samples = 0; // silence the queue wrote after the first sound
    std::vector<double> breaks;       // instants the server ran dry or played the queue's silence
    std::uint64_t holes = 0;
    double hole_ms = 0;
    Duration widest{};                            // the server's buffer at its widest
    std::vector<std::pair<double, double>> ratio; // (instant, ratio) after each request
    std::vector<std::pair<double, std::size_t>> fill;
};

// The server's buffer (frames) and its target, fed by the queue whenever its main thread runs.
Played drive(SampleQueue& queue, const Case& c) {
    Capture capture(c.capture_fast);
    PlaybackLatency latency(LatencyBounds{.base = 60ms, .widest = 250ms}, at(0));
    UnderrunClock holes;
    const double tick = static_cast<double>(kTickFrames) / kRate;
    const double stall = c.stall_ms / 1000;
    double next_push = capture.next_push(), next_tick = tick;
    std::size_t buffered = 0; // frames
    bool sounded = false, dry = false;
    Played seen;
    std::vector<float> out;
    while (next_tick < kSeconds) {
        if (next_push <= next_tick) {
            if (c.stalled == Stalled::Capture && next_push >= kStallAt && next_push < kStallAt + stall) {
                next_push = kStallAt + stall; // delivers everything it held when it comes back
                continue;
            }
            // The server's main thread passes the capture side's pieces on too.
            if (c.stalled == Stalled::Server && next_push >= kStallAt && next_push < kStallAt + stall) {
                next_push = kStallAt + stall;
                continue;
            }
            capture.deliver(queue, next_push);
            next_push += capture.next_push();
            continue;
        }
        // The I/O thread plays on whatever the main thread does.
        if (buffered < kTickFrames && sounded && !dry) {
            dry = true;
            seen.breaks.push_back(next_tick);
            if (holes.underrun().counted) ++seen.holes;
        }
        buffered -= std::min(buffered, kTickFrames);
        const bool main_stalled =
            c.stalled == Stalled::Server && next_tick >= kStallAt && next_tick < kStallAt + stall;
        const auto target =
            static_cast<std::size_t>(std::chrono::duration<double>(latency.target()).count() * kRate);
        if (!main_stalled && buffered + kRequestFrames <= target) {
            const std::size_t wanted = target - buffered;
            const Duration before = std::chrono::duration_cast<Duration>(
                std::chrono::duration<double>(static_cast<double>(buffered) / kRate));
            out.assign(wanted * kChannels, 1.0f);
            const std::size_t written = queue.pop(std::span<float>(out), buffered * kChannels) / kChannels;
            const auto silent = static_cast<std::size_t>(std::count(
                out.begin(), out.begin() + static_cast<std::ptrdiff_t>(written * kChannels), 0.0f));
            if (sounded && silent > 0) {
                seen.silent_samples += silent;
                seen.breaks.push_back(next_tick);
            }
            sounded = sounded || silent < written * kChannels;
            if (written > 0) {
                buffered += written;
                dry = false;
                const Duration held = std::chrono::duration_cast<Duration>(
                    std::chrono::duration<double>(static_cast<double>(buffered) / kRate));
                const auto hole = holes.wrote(at(next_tick), before, held);
                if (hole) seen.hole_ms += std::chrono::duration<double, std::milli>(*hole).count();
                // A late delivery after the queue's own dry-out widens the buffer too, as the stream does.
                const auto surplus = std::chrono::duration_cast<Duration>(std::chrono::duration<double>(
                    static_cast<double>(queue.take_surplus() / kChannels) / kRate));
                if (hole || surplus > Duration::zero())
                    latency.after_underrun(hole.value_or(Duration::zero()) + surplus, at(next_tick));
            }
            latency.at(at(next_tick));
            seen.widest = std::max(seen.widest, latency.target());
            seen.ratio.emplace_back(next_tick, queue.rate_ratio());
            seen.fill.emplace_back(next_tick, queue.size());
        }
        next_tick += tick;
    }
    return seen;
}

double least_fill_ms(const Played& r, double from, double to) {
    std::size_t least = SIZE_MAX;
    for (const auto& [t, fill] : r.fill)
        if (t >= from && t < to) least = std::min(least, fill);
    return static_cast<double>(least) / (kRate * kChannels / 1000.0);
}

// The largest distance of the ratio from the clocks' own difference between two instants.
double largest_ratio_error(const Played& r, double fast, double from, double to) {
    double largest = 0;
    for (const auto& [t, ratio] : r.ratio)
        if (t >= from && t < to) largest = std::max(largest, std::abs(ratio - (1 + fast)));
    return largest;
}

TEST(BridgeQueueTiming, TheRateSitsAtTheClocksDifferenceAndAHoleIsNeverCut) {
    const Case cases[] = {
        {+0.001, Stalled::None, 0},     {-0.001, Stalled::None, 0},      {+0.001, Stalled::Capture, 20},
        {-0.001, Stalled::Capture, 20}, {+0.001, Stalled::Capture, 100}, {-0.001, Stalled::Capture, 100},
        {+0.001, Stalled::Server, 40},  {-0.001, Stalled::Server, 40},   {+0.001, Stalled::Server, 100},
        {-0.001, Stalled::Server, 100}, {+0.001, Stalled::Server, 250},  {-0.001, Stalled::Server, 250},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "capture clock " << c.capture_fast * 100 << " %, stall "
                                        << static_cast<int>(c.stalled) << " of " << c.stall_ms << " ms");
        SampleQueue queue(kChannels, fill_limits_for(kRate, kChannels),
                          bridge_queue_capacity(kRate, kChannels));
        const Played r = drive(queue, c);
        const double stall_end = kStallAt + c.stall_ms / 1000;

        // Nothing is ever cut or dropped: a hole's cost is taken up by the server's wider buffer and the
        // rate, whatever stalled.
        EXPECT_EQ(queue.trims(), 0u);
        EXPECT_EQ(queue.dropped_full(), 0u);
        EXPECT_EQ(r.silent_samples, queue.silence_played());
        // Breaks only at the stall: none without one, nor for a stall the server's 60 ms and the queue's
        // margin ride out, and one at most for a longer one (no second break after it).
        for (const double t : r.breaks) {
            EXPECT_GE(t, kStallAt);
            EXPECT_LE(t, stall_end + 0.02);
        }
        if (c.stalled == Stalled::None || c.stall_ms <= 40) {
            EXPECT_TRUE(r.breaks.empty());
        }
        if (c.stalled == Stalled::Server && c.stall_ms > 60) {
            // The server's own hole, its length measured (the stall less its buffer), the buffer widened
            // by it; the queue itself never ran dry.
            EXPECT_EQ(r.holes, 1u);
            EXPECT_NEAR(r.hole_ms, c.stall_ms - 60, 20); // the server asks in 10 ms, plays in 7.6 ms
            EXPECT_EQ(queue.silence_played(), 0u);
            EXPECT_GE(r.widest, std::min<Duration>(std::chrono::milliseconds(int(c.stall_ms)) - 10ms, 250ms));
        }
        if (c.stalled == Stalled::Capture && c.stall_ms == 100) {
            // One break: the server's hole, and at most the queue's silence written into it while the
            // capture side is still away.
            EXPECT_GE(r.holes + queue.dry_outs(), 1u);
            EXPECT_LE(r.holes, 1u);
            EXPECT_LE(queue.dry_outs(), 1u);
        }

        // The ratio follows the clocks: within 0.05 % of their difference once learnt, before the stall
        // and at the end, and never near its bound on the way.
        EXPECT_LT(largest_ratio_error(r, c.capture_fast, 100, kStallAt), 0.0005);
        EXPECT_LT(largest_ratio_error(r, c.capture_fast, kSeconds - 60, kSeconds), 0.0005);
        EXPECT_LT(largest_ratio_error(r, c.capture_fast, 0, kSeconds), 0.0025);
        // The standing fill at its margin before the stall and back at it by the end.
        EXPECT_NEAR(least_fill_ms(r, 120, kStallAt), kBridgeQueueMarginMs, 8.0);
        EXPECT_NEAR(least_fill_ms(r, kSeconds - 20, kSeconds), kBridgeQueueMarginMs, 8.0);
    }
}

} // namespace
} // namespace tavirex
