#pragma once
// What a bridge has lost since its start, and the console line written once per run of losses: a run ends
// when nothing more has been lost for kLossRunQuiet, and its line says what the run lost in all.

#include "audio/bridge_texts.h"
#include "platform/clock.h"

#include <cstdint>
#include <optional>
#include <string>

namespace tavirex {

inline constexpr Duration kLossRunQuiet = std::chrono::seconds(2);

struct BridgeLosses {
    std::uint64_t silence_samples = 0; // played because the queue was dry
    std::uint64_t dry_outs = 0;
    std::uint64_t trimmed_samples = 0; // skipped: a stall's left-over
    std::uint64_t trims = 0;
    std::uint64_t dropped_samples = 0; // a full queue
    std::uint64_t underruns = 0;       // the server had nothing to play (its holes)
    Duration underrun_time{};          // how long those holes lasted
    std::uint64_t overruns = 0;        // the server had no room
    bool operator==(const BridgeLosses&) const = default;
};

BridgeLosses operator-(const BridgeLosses& later, const BridgeLosses& earlier);

// The line's details, in French: only what was lost, durations in milliseconds at `samples_per_ms`.
std::string describe_losses(const BridgeLosses& losses, double samples_per_ms);

class LossReport {
  public:
    LossReport(BridgeKind kind, double samples_per_ms) : kind_(kind), samples_per_ms_(samples_per_ms) {}

    // Given the bridge's totals now: the line of a run that has just ended, else none.
    std::optional<std::string> update(const BridgeLosses& totals, Instant now);
    // The line of a run still open (the bridge stops), else none.
    std::optional<std::string> flush();

  private:
    std::string line(const BridgeLosses& run) const;

    BridgeKind kind_;
    double samples_per_ms_;
    BridgeLosses reported_; // the totals at the end of the last run
    BridgeLosses seen_;
    std::optional<Instant> last_loss_;
};

} // namespace tavirex
