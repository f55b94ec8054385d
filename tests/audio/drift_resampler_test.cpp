#include "audio/drift_resampler.h"

#include <gtest/gtest.h>
#include <vector>

namespace tavirex {
namespace {

// Runs `frames` output frames of a stereo ramp through the resampler; the frames it consumed.
std::size_t run(DriftResampler& resampler, std::vector<float>& out, std::size_t available,
                std::size_t frames) {
    out.assign(frames * 2, -1.0f);
    const auto step = resampler.run(
        available, frames, [](std::size_t f, std::size_t c) { return static_cast<float>(f * 10 + c); },
        [&](std::size_t f, std::size_t c, float v) { out[f * 2 + c] = v; });
    EXPECT_EQ(step.produced, frames);
    return step.consumed;
}

TEST(DriftResampler, AtOneTheSamplesPassUntouchedAndTheSteeringStaysWithinItsBound) {
    DriftResampler resampler(2);
    std::vector<float> out;
    EXPECT_EQ(run(resampler, out, 100, 4), 4u);
    EXPECT_EQ(out, (std::vector<float>{0, 1, 10, 11, 20, 21, 30, 31}));
    // A fill far above its target: the ratio rises, a step at a time and never past 0.5 %.
    double last = 1.0;
    for (int window = 0; window < 50; ++window) {
        resampler.steer(48000, 480, 12000);
        EXPECT_GE(resampler.ratio(), last);
        EXPECT_LE(resampler.ratio() - last, 0.001 + 1e-12);
        last = resampler.ratio();
    }
    EXPECT_DOUBLE_EQ(resampler.ratio(), 1 + kLargestDriftCorrection);
    // Read faster: 1000 frames out take 1005 in, interpolated between neighbours, channels kept apart.
    resampler.restart();
    EXPECT_NEAR(static_cast<double>(run(resampler, out, 2000, 1000)), 1005, 1);
    EXPECT_FLOAT_EQ(out[2 * 200], 201 * 10.0f);     // position 201.0
    EXPECT_FLOAT_EQ(out[2 * 100 + 1], 1005.0f + 1); // position 100.5: halfway between frames 100 and 101
}

} // namespace
} // namespace tavirex
