/*
 * Keeps the wanted frames in one list sorted by instant, while the frames that follow input are
 * never stored but worked out from the last input and the last frame. A request enters the list,
 * next() joins it with the follow-ups for due() and start_sleeping(), and frame_started() takes
 * out what has fallen due. A body must be announced through body_started() before it makes its new
 * requests, or that call would drop them too.
 */
#include "gui/shell/repaint_schedule.h"

#include <algorithm>

namespace tavirex::shell {

void FrameWindows::add(std::string_view window) {
    if (window.empty()) {
        every_ = true;
        return;
    }
    // contains() is also true once every window is wanted, so neither a duplicate nor a needless
    // name is stored.
    if (!contains(window)) windows_.emplace_back(window);
}

bool FrameWindows::contains(std::string_view window) const {
    return every_ || std::find(windows_.begin(), windows_.end(), window) != windows_.end();
}

bool RepaintSchedule::request(Instant when, RepaintSource source, std::string_view window,
                              std::string_view owner) {
    if (source == RepaintSource::Frame)
        add_frame_request(when, window, owner);
    else
        add_other_request(when, window);
    // An absent sleep_until_ means a sleep with no deadline, which any request ends. Asleep until
    // 500 ms, requests for 300, 400 and 200 ms return true, false and true.
    if (sleeping_ && (!sleep_until_ || when < *sleep_until_)) {
        sleep_until_ = when; // one wake-up per earlier deadline, not one per request
        return true;
    }
    return false;
}

void RepaintSchedule::add_frame_request(Instant when, std::string_view window, std::string_view owner) {
    // A body asks for the same window once: the earliest of its requests stands.
    const auto same = std::find_if(pending_.begin(), pending_.end(), [&](const Pending& p) {
        return p.source == RepaintSource::Frame && p.owner == owner && p.window == window;
    });
    if (same != pending_.end()) {
        if (same->when <= when) return;
        // Taken out and inserted anew, because changing its instant in place could break the
        // order.
        pending_.erase(same);
    }
    const auto at = std::upper_bound(pending_.begin(), pending_.end(), when,
                                     [](Instant t, const Pending& p) { return t < p.when; });
    pending_.insert(at, Pending{when, std::string(window), std::string(owner), RepaintSource::Frame});
}

void RepaintSchedule::add_other_request(Instant when, std::string_view window) {
    // Only an identical window name matches. With one pending at 10 ms, a request for 10.4 ms is
    // dropped and one for 11 ms is kept.
    const bool near_one = std::any_of(pending_.begin(), pending_.end(), [&](const Pending& p) {
        const Duration apart = p.when > when ? p.when - when : when - p.when;
        return p.source == RepaintSource::Other && p.window == window && apart < kCoalesce;
    });
    if (near_one) return;
    if (other_count_ >= kMaxPending) {
        // Folded into the latest one, which then serves both requests' windows.
        const auto latest = std::find_if(pending_.rbegin(), pending_.rend(),
                                         [](const Pending& p) { return p.source == RepaintSource::Other; });
        if (latest == pending_.rend() || when >= latest->when) return;
        latest->when = when;
        // Two different names widen to the empty one, which stands for every window.
        if (latest->window != window) latest->window.clear();
        // The moved entry may now belong further forward, and the binary searches and next() rely
        // on the order.
        std::stable_sort(pending_.begin(), pending_.end(),
                         [](const Pending& a, const Pending& b) { return a.when < b.when; });
        return;
    }
    const auto at = std::upper_bound(pending_.begin(), pending_.end(), when,
                                     [](Instant t, const Pending& p) { return t < p.when; });
    pending_.insert(at, Pending{when, std::string(window), {}, RepaintSource::Other});
    ++other_count_;
}

void RepaintSchedule::note_input(Instant now) {
    last_input_ = now;
}

std::optional<Instant> RepaintSchedule::follow_up_after(std::optional<Instant> last_frame) const {
    if (!last_input_) return std::nullopt;
    for (Duration d : kInputFollowUps) {
        const Instant t = *last_input_ + d;
        // Input at 1000 ms wants frames at 1200 and 1600 ms; a frame at 1250 ms meets the first
        // and leaves 1600.
        if (!last_frame || t > *last_frame) return t;
    }
    return std::nullopt;
}

FrameWindows RepaintSchedule::frame_started(Instant now) {
    FrameWindows windows;
    // Must be read before last_frame_ becomes `now`, which would make a due follow-up look already
    // shown.
    if (const auto follow_up = follow_up_after(last_frame_); follow_up && *follow_up <= now)
        windows.add_every();
    last_frame_ = now;
    const auto first_future = std::upper_bound(pending_.begin(), pending_.end(), now,
                                               [](Instant t, const Pending& p) { return t < p.when; });
    for (auto it = pending_.begin(); it != first_future; ++it) {
        windows.add(it->window);
        if (it->source == RepaintSource::Other) --other_count_;
    }
    pending_.erase(pending_.begin(), first_future);
    return windows;
}

void RepaintSchedule::body_started(std::string_view owner) {
    // Matched by who asked, so what other bodies asked for this window stays. Only Frame entries
    // go, so other_count_ still holds.
    std::erase_if(pending_,
                  [&](const Pending& p) { return p.source == RepaintSource::Frame && p.owner == owner; });
}

std::optional<Instant> RepaintSchedule::next() const {
    std::optional<Instant> best;
    if (!pending_.empty()) best = pending_.front().when;
    if (const auto follow_up = follow_up_after(last_frame_); follow_up && (!best || *follow_up < *best))
        best = follow_up;
    return best;
}

bool RepaintSchedule::due(Instant now) const {
    const std::optional<Instant> n = next();
    return n && *n <= now;
}

std::optional<Instant> RepaintSchedule::start_sleeping() {
    sleeping_ = true;
    // Remembered so that request() can tell which instants the sleep would miss.
    sleep_until_ = next();
    return sleep_until_;
}

} // namespace tavirex::shell
