#include "audio/queue_fill_bound.h"

#include <algorithm>
#include <utility>

namespace tavirex {

FillLimits fill_limits_for(int rate, int channels) {
    const std::size_t frame = channels > 0 ? static_cast<std::size_t>(channels) : 1;
    const std::size_t per_ms = static_cast<std::size_t>(rate > 0 ? rate : 48000) * frame / 1000;
    const std::size_t margin = kBridgeQueueMarginMs * per_ms;
    return FillLimits{.soft_limit = margin + kBridgeSurplusCutMs * per_ms,
                      .soft_target = margin,
                      .window = 250 * per_ms,
                      .lasting = 2,
                      .frame = frame,
                      .block = 500 * per_ms,
                      .server_floor = kBridgeServerFloorMs * per_ms,
                      .start_length = 3000 * per_ms,
                      .start_limit = margin + 150 * per_ms};
}

bool QueueFillBound::note_arrival(std::size_t available) {
    const bool was_blocks = blocks_in_row_ >= 2;
    const std::size_t arrived = available > left_ ? available - left_ : 0;
    // A block is `block` at once; a continuous source's late callback (a loaded machine's stall of a
    // few hundred milliseconds at most) is not, and a run of them must never trim its sound.
    const std::size_t block = limits_.block > 0 ? limits_.block : limits_.window / 2;
    if (arrived >= std::max<std::size_t>(block, 1)) {
        const bool follows = blocks_in_row_ > 0 && played_ - last_block_at_ <= 2 * std::max(block_, arrived);
        blocks_in_row_ = follows ? blocks_in_row_ + 1 : 1;
        block_ = follows ? std::max(block_, arrived) : arrived;
        last_block_at_ = played_;
        // The second block shows what the first left queued: a start that delivered more than a block at
        // once is brought down at once, long before the windows would see it.
        if (blocks_in_row_ == 2 && left_ > block_ / 4) start_trim_ = whole_frames(left_ - block_ / 16);
    } else if (blocks_in_row_ > 0 && played_ - last_block_at_ > 2 * block_) {
        blocks_in_row_ = 0; // the blocks stopped coming
        block_ = 0;
    }
    return was_blocks != (blocks_in_row_ >= 2);
}

FillLimits QueueFillBound::current_limits() const {
    // From its first block on, a block source is looked at by its blocks: the block drains whole.
    FillLimits limits = limits_;
    if (limits.start_limit > 0 && played_ < limits.start_length) limits.soft_limit = limits.start_limit;
    if (blocks_in_row_ < 1) return limits;
    limits.window = std::max(limits.window, block_ * 3 / 2);
    limits.soft_limit = std::max(limits.soft_limit, block_ / 4);
    limits.soft_target = std::max(limits.soft_target, block_ / 16);
    return limits;
}

void QueueFillBound::restart_windows() {
    least_fill_ = kNone;
    played_in_window_ = 0;
    surplus_windows_ = 0;
    least_surplus_ = kNone;
}

std::size_t QueueFillBound::samples_to_skip(std::size_t available, std::size_t requested) {
    if (note_arrival(available)) restart_windows();
    played_ += requested;
    const std::size_t skip =
        start_trim_ > 0 ? std::exchange(start_trim_, 0) : surplus_to_skip(available, requested);
    const std::size_t after = skip < available ? available - skip : 0;
    left_ = after > requested ? after - requested : 0;
    return skip;
}

std::size_t QueueFillBound::surplus_to_skip(std::size_t available, std::size_t requested) {
    const FillLimits limits = current_limits();
    // What this callback leaves behind is the delay the queue adds; jitter and blocks let it touch zero now
    // and then, a clock difference does not.
    least_fill_ = std::min(least_fill_, available > requested ? available - requested : 0);
    played_in_window_ += requested;
    if (played_in_window_ < limits.window) return 0;
    const std::size_t least = least_fill_;
    least_fill_ = kNone;
    played_in_window_ = 0;
    reading_ = FillReading{.least = least, .target = limits.soft_target, .window = limits.window};
    if (least <= limits.soft_limit) {
        surplus_windows_ = 0;
        least_surplus_ = kNone;
        return 0;
    }
    least_surplus_ = std::min(least_surplus_, least);
    if (++surplus_windows_ < limits.lasting) return 0;
    const std::size_t skip = whole_frames(least_surplus_ - limits.soft_target);
    reading_.reset(); // the fill just read is gone
    surplus_windows_ = 0;
    least_surplus_ = kNone;
    return skip;
}

} // namespace tavirex
