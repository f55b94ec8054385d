#pragma once
// The gains window's body: the eleven level sliders and the close button. Every change is stamped, sent at
// once while a link runs, and saved.

#include "gui/app/app_state.h"
#include "gui/shell/shell.h"

namespace tavirex {

// Runs inside the window's panel, after the floating-window frame rules.
void show_gains_viewport(AppState& state, shell::ViewportContext& ctx);

// The window's content: the sliders and the close button, top to bottom.
void gains_content(AppState& state, const shell::FontRegistry& fonts);

} // namespace tavirex
