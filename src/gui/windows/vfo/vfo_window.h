#pragma once
// The VFO window's part of its frame: the tuning panel (both VFOs, the large display, the knob, the VFO and
// mode buttons, the transmit row), then the wheel, arrow keys and Space read from the window's input.

#include "gui/app/app_state.h"
#include "gui/shell/shell.h"

namespace tavirex {

// Runs inside the window's panel, after the floating-window frame rules.
void show_vfo_viewport(AppState& state, shell::ViewportContext& ctx);

} // namespace tavirex
