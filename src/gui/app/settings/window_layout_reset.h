#pragma once
// Puts every floating window back into one fixed arrangement, shows only the main menu and the
// configuration window, and saves the result at once.

#include "gui/app/app_state.h"
#include "gui/app/window_commands.h"

namespace tavirex {

inline constexpr float kResetWindowX = 45;
inline constexpr float kResetWindowY = 0;

void reset_window_layout(AppState& state, WindowCommands& windows);

} // namespace tavirex
