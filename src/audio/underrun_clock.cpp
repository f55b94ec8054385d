#include "audio/underrun_clock.h"

#include <algorithm>

namespace tavirex {

std::optional<Duration> UnderrunClock::wrote(Instant now, Duration buffered) {
    std::optional<Duration> hole;
    if (open_) {
        open_ = false;
        hole = runs_dry_at_ && now > *runs_dry_at_ ? now - *runs_dry_at_ : Duration::zero();
        total_ += *hole;
        runs_dry_at_.reset();
    }
    // What is written after a hole plays from now on; otherwise it is queued behind what is still there.
    runs_dry_at_ = now + std::max(buffered, Duration::zero());
    return hole;
}

bool UnderrunClock::underrun() {
    if (open_) return false;
    open_ = true;
    ++holes_;
    return true;
}

} // namespace tavirex
