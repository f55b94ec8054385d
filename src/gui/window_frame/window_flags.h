#pragma once
// How hard each operating window may be held back by the frame limiter this frame.

#include "gui/app/window_registry.h"

namespace tavirex {

// What the limiter's no-sleep choice of an operating window looks at in its frame.
struct PacingFrame {
    bool dynamic_profile = false;
    bool press_waiting = false;    // a pointer button or key waits for this frame (Shell::press_waiting)
    bool vfo_area_hovered = false; // the pointer is over the VFO window's tuning area
    bool window_hovered = false;
    bool any_key_down = false;
    float wheel_y = 0;
};

// Whether the window is drawn at once this frame rather than held to the frame limiter's pace: always under
// the Dynamic profile and when a click or key waits for the frame; the VFO while it is being tuned by key or
// wheel over its tuning area; the scope while it is wheeled over or a key is held; never otherwise for the
// bands and clock windows.
bool pacing_no_sleep(Window window, const PacingFrame& frame);

} // namespace tavirex
