#pragma once
// The GUI side of the window registry: each window's body, drawn inside the panel that fills its native
// window. A window without a body yet opens as a real window, with its frame and geometry rules, and an
// empty panel.

#include "gui/app/app_state.h"
#include "gui/app/window_registry.h"
#include "gui/shell/shell.h"

namespace tavirex {

using WindowBody = void (*)(AppState& state, shell::ViewportContext& ctx);

struct WindowBodyRow {
    Window window;
    WindowBody body; // null: an empty panel
};

void draw_window_content(Window window, AppState& state, shell::ViewportContext& ctx);

} // namespace tavirex
