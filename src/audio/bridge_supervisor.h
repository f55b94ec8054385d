#pragma once
// When to start, stop or retry one audio bridge. The per-frame supervision asks this every frame; a start
// that fails is tried again after 1 s, then 2, 4, 8, 16 and at most 30 s while the bridge stays wanted, and
// a failure is written once per change of its text; a bridge whose device vanished is stopped and retried the
// same way, so a codec plugged in again is picked up.

#include "platform/clock.h"

#include <optional>
#include <string>

namespace tavirex {

inline constexpr Duration kFirstBridgeRetry = std::chrono::seconds(1);
inline constexpr Duration kLongestBridgeRetry = std::chrono::seconds(30);

enum class BridgeAction { None, Start, Stop };

class BridgeRetry {
  public:
    // What to do this frame: `wanted` by the link and radio state, `running` when the bridge exists.
    BridgeAction decide(bool wanted, bool running, Instant now);

    // A start failed with `error`: the next try waits longer. True when the failure line is to be written.
    bool failed(const std::string& error, Instant now);
    // The running bridge lost its device and was stopped: try again after the first delay.
    void lost(Instant now);
    void started();
    // A device was added or the server came back: a waiting start is tried at once (the delays go on
    // growing if it fails again).
    void devices_changed();

    std::optional<Instant> next_attempt() const { return next_attempt_; }

  private:
    std::optional<Instant> next_attempt_;
    Duration delay_{};
    std::optional<std::string> last_error_;
};

// The retry state of both bridges, kept with the application state.
struct BridgeSupervision {
    BridgeRetry rx;
    BridgeRetry tx;
};

} // namespace tavirex
