#include "audio/sample_queue.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <vector>

namespace tavirex {
namespace {

TEST(SampleConversion, EdgeValues) {
    EXPECT_EQ(SampleCodec<std::uint16_t>::from_float(1.0f), 65534);
    EXPECT_EQ(SampleCodec<std::uint16_t>::from_float(-1.0f), 0);
    EXPECT_EQ(SampleCodec<std::uint16_t>::from_float(-3.0f), 0);
    EXPECT_EQ(SampleCodec<std::uint16_t>::from_float(3.0f), 65535);
    EXPECT_EQ(SampleCodec<std::int16_t>::from_float(1.5f), 32767);
    EXPECT_EQ(SampleCodec<std::int16_t>::from_float(-2.0f), -32768);
    EXPECT_EQ(SampleCodec<std::int16_t>::from_float(-0.99999f), -32766); // truncated toward zero
    EXPECT_FLOAT_EQ(SampleCodec<std::uint16_t>::to_float(0), -1.0f);
    EXPECT_NEAR(SampleCodec<std::uint16_t>::to_float(65535), 1.00003f, 1e-5f); // not clamped
    EXPECT_FLOAT_EQ(SampleCodec<std::int16_t>::to_float(32767), 1.0f);
}

// Limits that never skip, to see the queue alone.
FillLimits no_bound() {
    return FillLimits{.soft_limit = 1u << 30, .window = 1u << 30};
}

TEST(SampleQueue, EmptyPlaysSilenceOfEachFormat) {
    SampleQueue queue(1, no_bound(), 16);
    std::vector<std::uint16_t> u(4, 1);
    queue.pop(std::span<std::uint16_t>(u));
    EXPECT_EQ(u, std::vector<std::uint16_t>(4, 32767));
    std::vector<float> f(3, 1);
    queue.pop(std::span<float>(f));
    EXPECT_EQ(f, std::vector<float>(3, 0.0f));
}

TEST(SampleQueue, FullQueueDropsTheNewestWholeFramesAndCountsThem) {
    SampleQueue queue(2, no_bound(), 10);
    const std::vector<float> in{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13};
    queue.push(std::span<const float>(in));
    EXPECT_EQ(queue.size(), 10u);
    EXPECT_EQ(queue.dropped_full(), 3u);
    std::vector<float> out(10);
    queue.pop(std::span<float>(out));
    EXPECT_EQ(out, (std::vector<float>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
    // The ring wraps; 16-bit samples go through the float queue.
    const std::vector<std::int16_t> loud{32767, -32767, 0, 16384};
    queue.push(std::span<const float>(in.data(), 8));
    queue.push(std::span<const std::int16_t>(loud));
    EXPECT_EQ(queue.dropped_full(), 5u);
    std::vector<float> again(8);
    queue.pop(std::span<float>(again));
    EXPECT_EQ(again, (std::vector<float>{1, 2, 3, 4, 5, 6, 7, 8}));
    std::vector<std::int16_t> back(4);
    queue.pop(std::span<std::int16_t>(back));
    // The silence first (it joins the break the server's empty buffer already makes), then the frame that
    // fitted; counted.
    EXPECT_EQ(back, (std::vector<std::int16_t>{0, 0, 32767, -32767}));
    EXPECT_EQ(queue.silence_played(), 2u);
    EXPECT_EQ(queue.dry_outs(), 1u);
}

TEST(QueueFillBound, BlocksThatArriveAtOnceArePlayedWhole) {
    const FillLimits limits = fill_limits_for(48000, 1); // 48 samples per ms; window 48000 samples
    // A source that delivers 2 s at a time: the fill jumps to 2 s and drains to nothing before the next
    // block.
    QueueFillBound bound(limits);
    std::size_t skipped = 0;
    for (int block = 0; block < 10; ++block)
        for (std::size_t fill = 96000; fill >= 480; fill -= 480)
            skipped += bound.samples_to_skip(fill, 480);
    EXPECT_EQ(skipped, 0u);
}

// A bound past its first seconds.
FillLimits settled_limits() {
    FillLimits limits = fill_limits_for(48000, 1); // 48 samples per ms; window 12000 samples
    limits.start_limit = 0;
    return limits;
}

TEST(QueueFillBound, StandingSurplusIsRemovedOncePerWindowJitterIsNot) {
    const FillLimits limits = settled_limits();
    QueueFillBound bound(limits);
    // Fill swinging between 1 and 40 ms: what is left after each callback touches zero, no standing surplus.
    std::size_t skipped = 0;
    for (int i = 0; i < 200; ++i)
        skipped += bound.samples_to_skip(i % 2 ? 40 * 48 : 48, 512);
    EXPECT_EQ(skipped, 0u);
    // A standing surplus of 65 ms (what a late server left queued) is the rate's, never cut.
    QueueFillBound late(limits);
    std::size_t late_skipped = 0;
    for (std::size_t i = 1; i <= 400; ++i)
        late_skipped += late.samples_to_skip(95 * 48 + (i % 3) * 48, 512);
    EXPECT_EQ(late_skipped, 0u);
    // Never less than 1089 ms left after a callback for two whole windows (more than a second above the
    // margin: a capture side that stalled for seconds, its pile looked at as a block's): brought down to the
    // 30 ms margin, once.
    QueueFillBound stalled(limits);
    std::size_t first_skip_at = 0, skip = 0;
    for (std::size_t i = 1; i <= 400 && skip == 0; ++i) {
        skip = stalled.samples_to_skip(1100 * 48 + (i % 3) * 48, 512);
        first_skip_at = i;
    }
    EXPECT_LT(first_skip_at, 400u);
    EXPECT_EQ(skip, 1100u * 48 - 512 - 30 * 48);
}

// What an idle source piles up soon after its first sound (it delivers late and at once) is cut within its
// first 3 s, down to the margin; the same surplus later is the rate's.
TEST(QueueFillBound, AStartsPileIsCutALaterSurplusIsNot) {
    for (const bool at_start : {true, false}) {
        SCOPED_TRACE(at_start ? "at the start" : "later");
        QueueFillBound bound(fill_limits_for(48000, 1));
        std::size_t skipped = 0;
        if (!at_start)
            for (int i = 0; i < 400; ++i)
                skipped += bound.samples_to_skip(30 * 48 + 512, 512); // 4.3 s
        for (int i = 0; i < 50; ++i)
            skipped += bound.samples_to_skip(200 * 48 + 512, 512);
        EXPECT_EQ(skipped, at_start ? 170u * 48 : 0u);
    }
}

// A source that keeps delivering 2 s blocks, each arriving while the one before has `left` queued: what its
// timing leaves queued (up to a quarter of a block) is no surplus; more is trimmed once, to a sixteenth, as
// soon as the second block shows it.
TEST(QueueFillBound, ABlockSourceIsTrimmedOnlyAboveAQuarterOfItsBlock) {
    const FillLimits limits = fill_limits_for(48000, 1);
    struct Case {
        std::size_t left;
        std::size_t trims;
    };
    for (const Case c : {Case{300 * 48, 0}, Case{450 * 48, 0}, Case{700 * 48, 1}}) {
        SCOPED_TRACE(c.left);
        QueueFillBound bound(limits);
        std::size_t queued = c.left, trims = 0, before_last_block = 0;
        for (int callback = 0; callback < 30 * 200; ++callback) { // 60 s of 10 ms callbacks
            if (callback % 200 == 0) {
                before_last_block = queued;
                queued += 96000;
            }
            const std::size_t skip = bound.samples_to_skip(queued, 480);
            if (skip > 0) {
                ++trims;
                EXPECT_EQ(callback, 200); // when the second block arrives
            }
            queued -= std::min(queued, skip);
            queued -= std::min(queued, std::size_t{480});
        }
        EXPECT_EQ(trims, c.trims);
        EXPECT_LE(before_last_block, 96000u / 4);
    }
}

// A continuous source with 200 ms queued whose capture callbacks stall twice for 120 ms on a loaded machine,
// each time then delivering what it held at once: no block source, so none of its sound is trimmed.
TEST(QueueFillBound, AContinuousSourcesLateCallbacksAreNeverTrimmed) {
    // The block rule alone: the lasting-surplus rule would bring the steady 200 ms down to the margin.
    FillLimits limits = fill_limits_for(48000, 1);
    limits.soft_limit = 1u << 30;
    limits.start_limit = 0;
    QueueFillBound bound(limits);
    std::size_t queued = 9600;
    for (int callback = 0; callback < 250; ++callback) {
        const bool stalled = (callback >= 100 && callback < 112) || (callback >= 120 && callback < 132);
        if (!stalled) queued += (callback == 112 || callback == 132) ? 12 * 480 : 480;
        EXPECT_EQ(bound.samples_to_skip(queued, 480), 0u) << "callback " << callback;
        queued -= std::min(queued, std::size_t{480});
    }
}

// A source that delivers 2 s blocks, one of them 50 ms late: the queue runs dry across the wait (counted),
// and the late block is then played whole, not cut down to the margin as a stall's left-over would be.
TEST(SampleQueue, ALateBlockIsPlayedWholeAfterTheQueueRanDry) {
    SampleQueue queue(1, fill_limits_for(48000, 1), bridge_queue_capacity(48000, 1));
    const std::vector<float> block(96000, 0.25f);
    std::vector<float> out(480);
    for (int callback = 0; callback < 10 * 100; ++callback) { // 10 s of 10 ms callbacks
        if ((callback % 200 == 0 && callback != 400) || callback == 405)
            queue.push(std::span<const float>(block));
        queue.pop(std::span<float>(out));
    }
    EXPECT_EQ(queue.skipped(), 0u);
    EXPECT_EQ(queue.dropped_full(), 0u);
    EXPECT_LE(queue.dry_outs(), 1u);
    EXPECT_LE(queue.silence_played(), 6u * 480);
}

TEST(SampleQueue, ABridgesQueueHoldsFiveSecondsOfItsCapture) {
    EXPECT_EQ(bridge_queue_capacity(48000, 1), 240000u);
    EXPECT_EQ(bridge_queue_capacity(44100, 2), 441000u);
    EXPECT_EQ(bridge_queue_capacity(8000, 1), kSampleQueueCapacity);
}

TEST(SampleQueue, DriftKeepsTheQueueShort) {
    // The capture side delivers 0.1 % more than the playback side takes (1025 frames for each 1024), for
    // 10 minutes of 48 kHz stereo: without a bound the queue would be full after 40 s. What its start leaves
    // (the margin built from pieces of 21 ms) may be cut once in the first seconds; after that nothing is.
    SampleQueue queue(2, fill_limits_for(48000, 2));
    std::vector<float> in(1025 * 2, 0.25f), out(1024 * 2);
    const int settled = 2 * 48000 / 1024;
    std::size_t largest = 0, silent = 0, skipped_at_start = 0;
    bool sounded = false;
    for (int period = 0; period < 10 * 60 * 48000 / 1024; ++period) {
        queue.push(std::span<const float>(in));
        if (period > settled) largest = std::max(largest, queue.size());
        queue.pop(std::span<float>(out));
        const auto zeros = static_cast<std::size_t>(std::count(out.begin(), out.end(), 0.0f));
        if (sounded) silent += zeros;
        sounded = sounded || zeros < out.size();
        if (period == settled) skipped_at_start = queue.skipped();
    }
    EXPECT_EQ(queue.dropped_full(), 0u);
    EXPECT_LE(queue.trims(), 1u);
    EXPECT_EQ(queue.skipped(), skipped_at_start); // taken by rate, not by cuts
    EXPECT_EQ(silent, 0u);
    EXPECT_EQ(queue.silence_played(), 0u);
    // A period, the 30 ms margin and what the slow steering lets stand while it learns the 0.1 %.
    EXPECT_LE(largest, 2 * 1025 + 90u * 96);
}

} // namespace
} // namespace tavirex
