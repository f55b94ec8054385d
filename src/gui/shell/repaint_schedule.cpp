#include "gui/shell/repaint_schedule.h"

#include <algorithm>

namespace tavirex::shell {

bool RepaintSchedule::request(Instant when, RepaintSource source) {
    if (source == RepaintSource::Frame) {
        if (!frame_deadline_ || when < *frame_deadline_) frame_deadline_ = when;
    } else {
        auto it = std::lower_bound(other_deadlines_.begin(), other_deadlines_.end(), when);
        const bool near_next = it != other_deadlines_.end() && *it - when < kCoalesce;
        const bool near_prev = it != other_deadlines_.begin() && when - *std::prev(it) < kCoalesce;
        if (!near_next && !near_prev) {
            if (other_deadlines_.size() < kMaxPending) {
                other_deadlines_.insert(it, when);
            } else if (when < other_deadlines_.back()) {
                other_deadlines_.back() = when;
                std::sort(other_deadlines_.begin(), other_deadlines_.end());
            }
        }
    }
    if (sleeping_ && (!sleep_until_ || when < *sleep_until_)) {
        sleep_until_ = when; // one wake-up per earlier deadline, not one per request
        return true;
    }
    return false;
}

void RepaintSchedule::note_input(Instant now) {
    last_input_ = now;
}

void RepaintSchedule::frame_started(Instant now) {
    last_frame_ = now;
    frame_deadline_.reset();
    auto first_future = std::upper_bound(other_deadlines_.begin(), other_deadlines_.end(), now);
    other_deadlines_.erase(other_deadlines_.begin(), first_future);
}

std::optional<Instant> RepaintSchedule::next() const {
    std::optional<Instant> best = frame_deadline_;
    auto consider = [&best](Instant t) {
        if (!best || t < *best) best = t;
    };
    if (!other_deadlines_.empty()) consider(other_deadlines_.front());
    if (last_input_) {
        for (Duration d : kInputFollowUps) {
            const Instant t = *last_input_ + d;
            if (!last_frame_ || t > *last_frame_) {
                consider(t);
                break;
            }
        }
    }
    return best;
}

bool RepaintSchedule::due(Instant now) const {
    const std::optional<Instant> n = next();
    return n && *n <= now;
}

std::optional<Instant> RepaintSchedule::start_sleeping() {
    sleeping_ = true;
    sleep_until_ = next();
    return sleep_until_;
}

} // namespace tavirex::shell
