#pragma once
// The root window's two panels: the main bar across the top, and the title strip filling the rest.

#include "gui/app/app_state.h"
#include "gui/shell/shell.h"

namespace tavirex {

// Fill (20, 20, 25), an 8-point margin and at least 20 points of content; below 150 points of width only the
// status lamp is drawn, centred.
void draw_main_bar_panel(AppState& state, shell::Shell& shell);

// Fill (15, 15, 20), no margin, below the main bar.
void draw_title_strip_panel(shell::Shell& shell);

} // namespace tavirex
