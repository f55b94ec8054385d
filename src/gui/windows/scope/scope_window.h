#pragma once
// The spectrum scope window's body: the frequency header with the stream switch, the span box, the waterfall
// colour settings, the live trace, the cursor label and the waterfall picture; clicks and the wheel over the
// trace or the waterfall tune, and so do the arrow keys while the window holds the keyboard.

#include "gui/app/app_state.h"
#include "gui/shell/shell.h"

namespace tavirex {

// Runs inside the window's panel, after the floating-window frame rules (which pace the window).
void show_scope_viewport(AppState& state, shell::ViewportContext& ctx);

// The window's central content: the texture update, then the panel.
void scope_window_frame(AppState& state, shell::ViewportContext& ctx);

} // namespace tavirex
