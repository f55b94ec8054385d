#include "audio/bridge_supervisor.h"

#include <algorithm>

namespace tavirex {

BridgeAction BridgeRetry::decide(bool wanted, bool running, Instant now) {
    if (!wanted) {
        // A new wish starts at once; the last failure text stays, so the same failure is not written again.
        next_attempt_.reset();
        delay_ = Duration::zero();
        return running ? BridgeAction::Stop : BridgeAction::None;
    }
    if (running) return BridgeAction::None;
    if (next_attempt_ && now < *next_attempt_) return BridgeAction::None;
    return BridgeAction::Start;
}

bool BridgeRetry::failed(const std::string& error, Instant now) {
    delay_ = delay_ == Duration::zero() ? kFirstBridgeRetry : std::min(delay_ * 2, kLongestBridgeRetry);
    next_attempt_ = now + delay_;
    const bool changed = last_error_ != error;
    last_error_ = error;
    return changed;
}

void BridgeRetry::lost(Instant now) {
    delay_ = kFirstBridgeRetry;
    next_attempt_ = now + delay_;
}

void BridgeRetry::devices_changed() {
    next_attempt_.reset();
}

void BridgeRetry::started() {
    next_attempt_.reset();
    delay_ = Duration::zero();
    last_error_.reset();
}

} // namespace tavirex
