#pragma once
// The reception and metering window's part of its frame: the reception switches, the meters (receive or
// transmit) and the button of the gains window, in three cards.

#include "gui/app/app_state.h"
#include "gui/shell/shell.h"

namespace tavirex {

// Runs inside the window's panel, after the floating-window frame rules.
void show_reception_viewport(AppState& state, shell::ViewportContext& ctx);

} // namespace tavirex
