/*
 * Keeps one target buffer length that an underrun raises at once and undisturbed playing lowers
 * step by step towards the base.
 */
#include "audio/playback_latency.h"

#include <algorithm>

namespace tavirex {

Duration PlaybackLatency::after_underrun(Duration hole, Instant now) {
    // A 5 ms hole still adds 20 ms, a 50 ms hole adds 50 ms.
    target_ = std::min(bounds_.widest, target_ + std::max(hole, kLeastWidening));
    whole_since_ = now;
    narrowed_at_ = now;
    return target_;
}

Duration PlaybackLatency::at(Instant now) {
    if (target_ <= bounds_.base || now - whole_since_ < kWholeBeforeNarrowing) return target_;
    if (now - narrowed_at_ < kNarrowEvery) return target_;
    narrowed_at_ = now;
    target_ = std::max(bounds_.base, target_ - kNarrowStep);
    return target_;
}

} // namespace tavirex
