/*
 * Turns a bridge's running loss totals into one French line per run of losses. The caller passes
 * the totals to update() again and again; each change restarts the quiet period, and once it has
 * passed flush() subtracts what earlier lines already told and has the rest worded. Nothing here
 * runs on a timer, so a run's line comes out only on a later update() or on a closing flush().
 */
#include "audio/bridge_losses.h"

#include <cmath>
#include <fmt/format.h>
#include <fmt/ranges.h>
#include <string_view>
#include <vector>

namespace tavirex {

// The counters are unsigned, so `later` must be at least `earlier` in each of them: a total that
// went back would wrap to a huge count.
BridgeLosses operator-(const BridgeLosses& later, const BridgeLosses& earlier) {
    return BridgeLosses{.silence_samples = later.silence_samples - earlier.silence_samples,
                        .dry_outs = later.dry_outs - earlier.dry_outs,
                        .trimmed_samples = later.trimmed_samples - earlier.trimmed_samples,
                        .trims = later.trims - earlier.trims,
                        .dropped_samples = later.dropped_samples - earlier.dropped_samples,
                        .underruns = later.underruns - earlier.underruns,
                        .underrun_time = later.underrun_time - earlier.underrun_time,
                        .overruns = later.overruns - earlier.overruns};
}

namespace {

// Rounds up so that a tiny loss does not read as 0 ms: 50 samples at 48 per ms are 1.04 ms and
// give "2 ms". A rate of zero or less gives "0 ms" instead of a division by zero.
std::string milliseconds_of(std::uint64_t samples, double samples_per_ms) {
    const double ms = samples_per_ms > 0 ? static_cast<double>(samples) / samples_per_ms : 0;
    return fmt::format("{} ms", static_cast<long long>(std::ceil(ms)));
}

std::string counted(std::uint64_t count, std::string_view one, std::string_view many) {
    return fmt::format("{} {}", count, count == 1 ? one : many);
}

} // namespace

std::string describe_losses(const BridgeLosses& losses, double samples_per_ms) {
    std::vector<std::string> parts;
    // Either count is enough, so silence with no new dry-out in the same run is still told.
    if (losses.dry_outs > 0 || losses.silence_samples > 0)
        parts.push_back(fmt::format("{} de silence (file vide {} fois)",
                                    milliseconds_of(losses.silence_samples, samples_per_ms),
                                    losses.dry_outs));
    if (losses.trims > 0)
        parts.push_back(fmt::format("{} coupés ({})", milliseconds_of(losses.trimmed_samples, samples_per_ms),
                                    counted(losses.trims, "coupe", "coupes")));
    if (losses.dropped_samples > 0)
        parts.push_back(
            fmt::format("{} perdus (file pleine)", milliseconds_of(losses.dropped_samples, samples_per_ms)));
    if (losses.underruns > 0) {
        const auto ms = std::chrono::ceil<std::chrono::milliseconds>(losses.underrun_time).count();
        parts.push_back(fmt::format("{} de {} ms",
                                    counted(losses.underruns, "sous-alimentation", "sous-alimentations"),
                                    static_cast<long long>(ms)));
    }
    if (losses.overruns > 0)
        parts.push_back(
            counted(losses.overruns, "débordement du serveur de son", "débordements du serveur de son"));
    return fmt::format("{}", fmt::join(parts, ", "));
}

std::string LossReport::line(const BridgeLosses& run) const {
    // The format text is picked at run time, hence fmt::runtime: a malformed one throws here
    // instead of failing the build.
    return fmt::format(fmt::runtime(bridge_texts(kind_).losses), describe_losses(run, samples_per_ms_));
}

std::optional<std::string> LossReport::update(const BridgeLosses& totals, Instant now) {
    // With changes at 0 s and 1.5 s, the line is due from 3.5 s on, not from 2 s.
    if (totals != seen_) {
        seen_ = totals;
        last_loss_ = now;
        return std::nullopt;
    }
    if (!last_loss_ || now - *last_loss_ < kLossRunQuiet) return std::nullopt;
    return flush();
}

std::optional<std::string> LossReport::flush() {
    if (seen_ == reported_) return std::nullopt;
    // With 3 dry-outs already told and 5 seen, the line speaks of 2.
    const BridgeLosses run = seen_ - reported_;
    reported_ = seen_;
    // With no loss time left, update() stays silent until the totals change again.
    last_loss_.reset();
    return line(run);
}

} // namespace tavirex
