#include "audio/bridge_losses.h"

#include <gtest/gtest.h>

namespace tavirex {
namespace {

using namespace std::chrono_literals;

TEST(BridgeLosses, OneLinePerRunOfLossesWhenItHasEnded) {
    LossReport report(BridgeKind::Tx, 48.0);
    const Instant start{};
    EXPECT_FALSE(report.update({}, start));
    EXPECT_FALSE(report.update({}, start + 10s)); // nothing lost, nothing said
    // A run: a dry-out, then a server underrun of 249 ms 1 s later; the line comes 2 s after the last of
    // them and gives the hole's length.
    const BridgeLosses run{.silence_samples = 48, .dry_outs = 1, .underruns = 1, .underrun_time = 248500us};
    EXPECT_FALSE(report.update({.silence_samples = 48, .dry_outs = 1}, start + 11s));
    EXPECT_FALSE(report.update(run, start + 12s));
    EXPECT_FALSE(report.update(run, start + 13s));
    EXPECT_EQ(report.update(run, start + 14s),
              "Pertes du pont audio d'émission TX : 1 ms de silence (file vide 1 "
              "fois), 1 sous-alimentation de 249 ms");
    EXPECT_FALSE(report.update(run, start + 20s));
    // The next run says only its own losses; one still open is said when the bridge stops.
    const BridgeLosses later{.silence_samples = 48,
                             .dry_outs = 1,
                             .trimmed_samples = 4800,
                             .trims = 1,
                             .dropped_samples = 96,
                             .underruns = 3,
                             .underrun_time = 300ms,
                             .overruns = 2};
    EXPECT_FALSE(report.update(later, start + 21s));
    EXPECT_EQ(report.flush(),
              "Pertes du pont audio d'émission TX : 100 ms coupés (1 coupe), 2 ms perdus "
              "(file pleine), 2 sous-alimentations de 52 ms, 2 débordements du serveur de son");
    EXPECT_FALSE(report.flush());
}

} // namespace
} // namespace tavirex
