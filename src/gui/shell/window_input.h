#pragma once
// What one native window reports for the frame being built: plain values, so the logic that reacts to them
// (geometry tracking, focus rule, push-to-talk) runs in tests without a display.

#include "gui/shell/geometry.h"
#include "gui/shell/keys.h"

#include <bitset>
#include <optional>
#include <vector>

namespace tavirex::shell {

struct WindowInput {
    // The window's close button (or the system) asked the window to close since the last frame.
    bool close_requested = false;
    // The window has the keyboard (system focus).
    bool focused = false;
    // Known when the window system reports it; absent otherwise.
    std::optional<bool> minimized;
    // The pointer is inside the window.
    bool hovered = false;
    // Outer rectangle: the client origin minus the window manager's frame extents, plus the frame's size.
    std::optional<Rect> outer_rect;
    // Inner (client-area) rectangle in screen points.
    std::optional<Rect> inner_rect;
    // The pointer moved inside (or while captured by) this window since the last frame.
    bool pointer_moved = false;
    // At least one of the five pointer buttons is held down on this window.
    bool pointer_button_down = false;
    // Raw wheel movement since the last frame (positive y: away from the user).
    Vec2 scroll_delta;
    // A widget of this window holds the keyboard (a text field is being edited).
    bool text_input_active = false;
    // This frame's key events in the order they came.
    std::vector<KeyEvent> key_events;
    // Keys held down at the start of the frame.
    std::bitset<kKeyCount> keys_down;

    // At least one press of `key` this frame, auto-repeats included.
    bool key_pressed(Key key) const { return has_event(key, true, true, false); }
    // At least one fresh press of `key` this frame, auto-repeats not counted.
    bool key_pressed_fresh(Key key) const { return has_event(key, true, false, false); }
    // At least one release of `key` this frame.
    bool key_released(Key key) const { return has_event(key, false, false, true); }
    bool key_down(Key key) const { return keys_down.test(static_cast<std::size_t>(key)); }
    bool any_key_down() const { return keys_down.any(); }
    // Pointer activity: over the window, moving, or a button held.
    bool pointer_active() const { return hovered || pointer_moved || pointer_button_down; }

  private:
    bool has_event(Key key, bool press, bool repeat, bool release) const {
        for (const KeyEvent& e : key_events) {
            if (e.key != key) continue;
            if ((press && e.action == KeyAction::Press) || (repeat && e.action == KeyAction::Repeat) ||
                (release && e.action == KeyAction::Release))
                return true;
        }
        return false;
    }
};

} // namespace tavirex::shell
