#pragma once
// Which of a window's input events the toolkit may take in one frame without losing a chord. The toolkit
// reads the modifiers once per frame: a key pressed with Ctrl held and Ctrl released before the frame ran
// (a quick Ctrl+A, its four key events within a millisecond, as xdotool and remote desktops send it) would
// be seen as a bare A. A change of the modifiers after a key's press therefore waits for the next frame.

#include <cstdint>

namespace tavirex::shell {

// One key event as the batch judges it: pressed or released, whether it is a modifier key itself, and the
// modifiers held once it happened (Ctrl, Shift, Alt, Super bits).
struct KeyNote {
    bool press = false;
    bool modifier = false;
    std::uint16_t mods = 0;
};

class ChordBatch {
  public:
    // Whether `note` may be taken in the frame whose events the batch holds.
    bool fits(const KeyNote& note) const { return !pressed_ || note.mods == press_mods_; }
    // `note` was given to the toolkit in this frame.
    void add(const KeyNote& note) {
        if (!note.press || note.modifier) return;
        pressed_ = true;
        press_mods_ = note.mods;
    }
    // The toolkit took every event given so far: the next ones start a frame of their own.
    void start() { pressed_ = false; }

  private:
    bool pressed_ = false;         // a key (not a modifier) was pressed in the batch
    std::uint16_t press_mods_ = 0; // the modifiers of the batch's last key press
};

} // namespace tavirex::shell
