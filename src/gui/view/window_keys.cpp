/*
 * Condenses a window's key input into small answers: one function gathers what happened to a
 * single key from the event list, the other asks for the four arrows.
 */
#include "gui/view/window_keys.h"

namespace tavirex {

KeyActivity key_activity(const shell::WindowInput& input, shell::Key key) {
    KeyActivity activity;
    for (const shell::KeyEvent& event : input.key_events) {
        if (event.key != key) continue;
        // Flags add up over the events, so a press and a release in the same input are both
        // reported.
        activity.pressed |= event.action == shell::KeyAction::Press;
        activity.repeated |= event.action == shell::KeyAction::Repeat;
        activity.released |= event.action == shell::KeyAction::Release;
    }
    return activity;
}

ArrowKeys arrow_keys_of(const shell::WindowInput& input) {
    using shell::Key;
    return ArrowKeys{input.key_pressed(Key::Left), input.key_pressed(Key::Right), input.key_pressed(Key::Up),
                     input.key_pressed(Key::Down)};
}

} // namespace tavirex
