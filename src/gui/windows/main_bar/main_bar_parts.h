#pragma once
// Drawing routines of the main bar shared by its files.

#include "gui/app/app_state.h"
#include "gui/shell/shell.h"

namespace tavirex {

// The right-hand buttons, laid out from `right` leftwards in a row starting at `row_top`.
void connected_bar_buttons(AppState& state, shell::Shell& shell, float right, float row_top,
                           float row_height);
void disconnected_bar_buttons(AppState& state, shell::Shell& shell, float right, float row_top,
                              float row_height);

// The width the right-hand buttons take, as the functions above lay them out for the state.
float bar_buttons_width(const AppState& state);

inline constexpr float kBarButtonHeight = 22;

} // namespace tavirex
