#pragma once
// The bands window's part of its frame: the card with the bands, memories and EiBi tabs, then the card of
// the probable stations near the current frequency.

#include "gui/app/app_state.h"
#include "gui/shell/shell.h"

namespace tavirex {

// Runs inside the window's panel, after the floating-window frame rules.
void show_bands_viewport(AppState& state, shell::ViewportContext& ctx);

} // namespace tavirex
