#pragma once
// The voice keyer window's body: the 20 message slots on the left; on the right the selected slot's editor,
// the keyer's sound card with its routing status, the start/stop button and the state of the running loop.

#include "gui/app/app_state.h"
#include "gui/shell/shell.h"

namespace tavirex {

// Runs inside the window's panel, after the floating-window frame rules.
void show_keyer_viewport(AppState& state, shell::ViewportContext& ctx);

} // namespace tavirex
