/*
 * Reduces one frame's key events to flags for a single key, and takes the arrows from the input's
 * own press query.
 */
#include "gui/widgets/window_keys.h"

namespace tavirex {

// Event order matters for pressed_after_release: press then release leaves it false, release then
// press leaves it true, though pressed and released are set in both cases. A repeat does not touch
// it.
KeyActivity key_activity(const shell::WindowInput& input, shell::Key key) {
    KeyActivity activity;
    for (const shell::KeyEvent& event : input.key_events) {
        if (event.key != key) continue;
        switch (event.action) {
        case shell::KeyAction::Press:
            activity.pressed = true;
            activity.pressed_after_release = true;
            break;
        case shell::KeyAction::Repeat:
            activity.repeated = true;
            break;
        case shell::KeyAction::Release:
            activity.released = true;
            activity.pressed_after_release = false;
            break;
        }
    }
    return activity;
}

ArrowKeys arrow_keys_of(const shell::WindowInput& input) {
    using shell::Key;
    return ArrowKeys{input.key_pressed(Key::Left), input.key_pressed(Key::Right), input.key_pressed(Key::Up),
                     input.key_pressed(Key::Down)};
}

} // namespace tavirex
