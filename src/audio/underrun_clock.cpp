#include "audio/underrun_clock.h"

#include <algorithm>
#include <utility>

namespace tavirex {

std::optional<Duration> UnderrunClock::wrote(Instant now, Duration before, Duration after) {
    // A write into an empty buffer ends whatever hole there was since the buffer ran out.
    const bool empty = before <= Duration::zero();
    const Duration gap =
        empty && runs_dry_at_ && now > *runs_dry_at_ ? now - *runs_dry_at_ : Duration::zero();
    runs_dry_at_ = now + std::max(after, Duration::zero());
    if (open_) {
        open_ = false;
        unreported_.reset();
        total_ += gap;
        return gap;
    }
    // The server's report of this hole may still come.
    unreported_ = empty ? std::optional<Duration>(gap) : std::nullopt;
    return std::nullopt;
}

UnderrunClock::Report UnderrunClock::underrun() {
    if (open_) return {};
    ++holes_;
    if (unreported_) {
        const Duration length = *std::exchange(unreported_, std::nullopt);
        total_ += length;
        return {.counted = true, .length = length};
    }
    open_ = true;
    return {.counted = true, .length = std::nullopt};
}

} // namespace tavirex
