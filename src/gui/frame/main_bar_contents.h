#pragma once
// What the main bar and the title strip draw inside their panels.

#include "gui/app/app_state.h"
#include "gui/shell/shell.h"

namespace tavirex {

// The full bar: one row that does not wrap.
void draw_main_bar_row(AppState& state, shell::Shell& shell);

// The compact bar: the status lamp alone, centred in `width` x `height`.
void draw_compact_main_bar(const AppState& state, float width, float height);

void draw_title_strip(shell::Shell& shell);

} // namespace tavirex
