#include "audio/queue_fill_bound.h"

#include <algorithm>

namespace tavirex {

FillLimits fill_limits_for(int rate, int channels) {
    const std::size_t frame = channels > 0 ? static_cast<std::size_t>(channels) : 1;
    const std::size_t per_ms = static_cast<std::size_t>(rate > 0 ? rate : 48000) * frame / 1000;
    return FillLimits{.soft_limit = 20 * per_ms,
                      .soft_target = 5 * per_ms,
                      .window = 1000 * per_ms,
                      .lasting = 3,
                      .frame = frame};
}

std::size_t QueueFillBound::samples_to_skip(std::size_t available, std::size_t requested) {
    // What this callback leaves behind is the delay the queue adds; jitter and blocks let it touch zero now
    // and then, a clock difference does not.
    least_fill_ = std::min(least_fill_, available > requested ? available - requested : 0);
    played_in_window_ += requested;
    if (played_in_window_ < limits_.window) return 0;
    const std::size_t least = least_fill_;
    least_fill_ = kNone;
    played_in_window_ = 0;
    if (least <= limits_.soft_limit) {
        surplus_windows_ = 0;
        least_surplus_ = kNone;
        return 0;
    }
    least_surplus_ = std::min(least_surplus_, least);
    if (++surplus_windows_ < limits_.lasting) return 0;
    const std::size_t skip = whole_frames(least_surplus_ - limits_.soft_target);
    surplus_windows_ = 0;
    least_surplus_ = kNone;
    return skip;
}

} // namespace tavirex
