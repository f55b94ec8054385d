/*
 * Decides from one frame's input whether a window skips the limiter's wait; the profile and a
 * waiting press override the per-window rules.
 */
#include "gui/window_frame/window_flags.h"

namespace tavirex {

bool pacing_no_sleep(Window window, const PacingFrame& frame) {
    if (frame.dynamic_profile || frame.press_waiting) return true;
    switch (window) {
    case Window::Vfo:
        return frame.vfo_area_hovered && (frame.any_key_down || frame.wheel_y != 0);
    case Window::Scope:
        // Unlike for the VFO, a held key counts wherever the pointer is.
        return (frame.window_hovered && frame.wheel_y != 0) || frame.any_key_down;
    default:
        return false;
    }
}

} // namespace tavirex
