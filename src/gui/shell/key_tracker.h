#pragma once
// Per-window keyboard bookkeeping between two frames: the frame's key events in order (presses, auto-repeats
// and releases kept apart) and the keys held down.

#include "gui/shell/keys.h"

#include <bitset>
#include <cstddef>
#include <vector>

namespace tavirex::shell {

class KeyTracker {
  public:
    // More presses than this in one frame are dropped (a stuck key or a flood); releases are always kept.
    static constexpr std::size_t kMaxPressesPerFrame = 256;

    // A key went down; `repeat` when the system auto-repeats a held key.
    void key_down(Key key, bool repeat);
    // A key went up.
    void key_up(Key key);
    // The window lost the keyboard: every held key is released now, so no key stays down in its eyes
    // (the system may never tell this window about the real release).
    void focus_lost();

    const std::vector<KeyEvent>& events() const { return events_; }
    const std::bitset<kKeyCount>& held() const { return held_; }
    bool is_held(Key key) const { return held_.test(index(key)); }

    // The frame consumed the events: start gathering the next frame's.
    void end_frame() {
        events_.clear();
        presses_ = 0;
    }

  private:
    static std::size_t index(Key key) { return static_cast<std::size_t>(key); }

    std::vector<KeyEvent> events_;
    std::bitset<kKeyCount> held_;
    std::size_t presses_ = 0;
};

} // namespace tavirex::shell
