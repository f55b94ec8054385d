#include "gui/shell/repaint_hub.h"

namespace tavirex::shell {

RepaintHub::RepaintHub(const Clock& clock, std::function<void()> wake)
    : clock_(clock), wake_(std::move(wake)), loop_thread_(std::this_thread::get_id()) {}

void RepaintHub::request(Instant when) {
    const bool from_frame = in_frame_.load() && std::this_thread::get_id() == loop_thread_;
    std::lock_guard lock(mutex_);
    const bool wake = schedule_.request(when, from_frame ? RepaintSource::Frame : RepaintSource::Other);
    if (wake && !shut_down_ && wake_) wake_();
}

void RepaintHub::frame_started() {
    std::lock_guard lock(mutex_);
    schedule_.frame_started(clock_.now());
    in_frame_.store(true);
}

void RepaintHub::frame_finished() {
    in_frame_.store(false);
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
    std::lock_guard lock(mutex_);
    shut_down_ = true;
}

} // namespace tavirex::shell
