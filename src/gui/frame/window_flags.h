#pragma once
// Where each floating window's flags live in the application state, and how hard each operating window may be
// held back by the frame limiter this frame.

#include "gui/app/app_state.h"
#include "gui/view_layout/window_table.h"

namespace tavirex {

// The window's show flag (the keyer's is `show_keyer_window`, which mirrors the keyer's own visibility).
bool& show_flag(AppState& state, FrameWindow window);
bool show_flag(const AppState& state, FrameWindow window);

// What the limiter's no-sleep choice of an operating window looks at in its frame.
struct PacingFrame {
    bool dynamic_profile = false;
    bool vfo_area_hovered = false; // the pointer is over the VFO window's tuning area
    bool window_hovered = false;
    bool any_key_down = false;
    float wheel_y = 0;
};

// Whether the window is drawn at once this frame rather than held to the frame limiter's pace: always under
// the Dynamic profile; the VFO while it is being tuned by key or wheel over its tuning area; the scope while
// it is wheeled over or a key is held; never for the bands and clock windows.
bool pacing_no_sleep(FrameWindow window, const PacingFrame& frame);

} // namespace tavirex
