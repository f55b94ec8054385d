#pragma once
// The clock window's body: UTC and Central European time with their dates, refreshed four times a second.

#include "gui/app/app_state.h"
#include "gui/shell/shell.h"

#include <cstdint>

namespace tavirex {

// Runs inside the window's panel, after the floating-window frame rules; reads the system clock.
void show_clock_viewport(const AppState& state, shell::ViewportContext& ctx);

// The same at a given Unix second.
void clock_window_frame(const AppState& state, shell::ViewportContext& ctx, std::uint64_t unix_seconds);

} // namespace tavirex
