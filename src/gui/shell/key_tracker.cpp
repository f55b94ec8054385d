/*
 * Turns key transitions into an ordered event list and a set of held keys, which focus_lost
 * empties through key_up.
 */
#include "gui/shell/key_tracker.h"

namespace tavirex::shell {

void KeyTracker::key_down(Key key, bool repeat) {
    if (key == Key::Unknown || key == Key::Count) return;
    // Marked before the cap is checked, so a dropped press still gets its release from focus_lost.
    held_.set(index(key));
    if (presses_ >= kMaxPressesPerFrame) return;
    ++presses_;
    events_.push_back({key, repeat ? KeyAction::Repeat : KeyAction::Press});
}

void KeyTracker::key_up(Key key) {
    if (key == Key::Unknown || key == Key::Count) return;
    held_.reset(index(key));
    events_.push_back({key, KeyAction::Release});
}

void KeyTracker::focus_lost() {
    for (std::size_t i = 0; i < kKeyCount; ++i) {
        if (held_.test(i)) key_up(static_cast<Key>(i));
    }
}

} // namespace tavirex::shell
