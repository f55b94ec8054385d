#pragma once
// A window's key events of one frame, as the VFO and main-bar logic reads them: what Space did (fresh presses
// kept apart from auto-repeats) and which arrows were pressed.

#include "gui/app/vfo_input.h"
#include "gui/shell/window_input.h"

namespace tavirex {

KeyActivity key_activity(const shell::WindowInput& input, shell::Key key);

// Arrow presses of the frame, auto-repeats included (holding an arrow keeps tuning).
ArrowKeys arrow_keys_of(const shell::WindowInput& input);

// True when the frame holds a press (auto-repeats included) of the Down arrow.
inline bool arrow_down_pressed(const shell::WindowInput& input) {
    return input.key_pressed(shell::Key::Down);
}

} // namespace tavirex
