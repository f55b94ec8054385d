#include "gui/shell/repaint_hub.h"

#include "gui/shell/shell.h"

#include <algorithm>

namespace tavirex::shell {

RepaintHub::RepaintHub(const Clock& clock, std::function<void()> wake)
    : clock_(clock), wake_(std::move(wake)), loop_thread_(std::this_thread::get_id()) {}

void RepaintHub::request(Instant when, std::optional<std::string_view> window) {
    const bool from_frame = in_frame_.load() && std::this_thread::get_id() == loop_thread_;
    if (from_frame) {
        // A body asks for itself; the root and the application's work ask for everything they drive.
        std::string_view target = current_;
        if (window)
            target = *window;
        else if (current_ == kRootViewportId || current_ == kApplicationFrameId)
            target = {};
        request_in_frame(when, target);
        return;
    }
    bool wake = false;
    {
        std::lock_guard lock(mutex_);
        wake = schedule_.request(when, RepaintSource::Other, window.value_or(""));
    }
    // Raised without the schedule's lock: the loop it wakes looks at the schedule at once, and would
    // otherwise wait for this thread to let go of it.
    if (!wake) return;
    std::lock_guard lock(wake_mutex_);
    if (!shut_down_ && wake_) wake_();
}

void RepaintHub::request_in_frame(Instant when, std::string_view window) {
    if (when <= clock_.now()) {
        const bool ran = !window.empty() && (window == current_ || std::find(started_.begin(), started_.end(),
                                                                             window) != started_.end());
        // Not built yet in this frame: this frame builds it, with what changed.
        if (!window.empty() && !ran) {
            this_frame_.add(window);
            return;
        }
        if (window.empty()) this_frame_.add_every();
    }
    std::lock_guard lock(mutex_);
    schedule_.request(when, RepaintSource::Frame, window, current_);
}

void RepaintHub::frame_started() {
    std::lock_guard lock(mutex_);
    this_frame_ = schedule_.frame_started(clock_.now());
    started_.clear();
    in_frame_.store(true);
}

void RepaintHub::frame_finished() {
    in_frame_.store(false);
    current_.clear();
}

bool RepaintHub::runs_this_frame(std::string_view window_id) const {
    return this_frame_.contains(window_id);
}

std::string RepaintHub::body_started(std::string_view window_id) {
    std::string previous = std::exchange(current_, std::string(window_id));
    started_.emplace_back(window_id);
    std::lock_guard lock(mutex_);
    schedule_.body_started(window_id);
    return previous;
}

void RepaintHub::note_input() {
    std::lock_guard lock(mutex_);
    schedule_.note_input(clock_.now());
}

bool RepaintHub::due() const {
    std::lock_guard lock(mutex_);
    return schedule_.due(clock_.now());
}

std::optional<Instant> RepaintHub::start_sleeping() {
    std::lock_guard lock(mutex_);
    return schedule_.start_sleeping();
}

void RepaintHub::stop_sleeping() {
    std::lock_guard lock(mutex_);
    schedule_.stop_sleeping();
}

void RepaintHub::shut_down() {
    std::lock_guard lock(wake_mutex_);
    shut_down_ = true;
}

} // namespace tavirex::shell
