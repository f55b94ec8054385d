#pragma once
// The content of each floating window, drawn inside the panel that fills it. A window whose content is not
// written yet opens as a real window, with its frame and geometry rules, and an empty panel.

#include "gui/app/app_state.h"
#include "gui/shell/shell.h"
#include "gui/view_layout/window_table.h"

namespace tavirex {

void draw_window_content(FrameWindow window, AppState& state, shell::ViewportContext& ctx);

} // namespace tavirex
