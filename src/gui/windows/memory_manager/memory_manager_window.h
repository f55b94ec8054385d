#pragma once
// The memory manager window's content: the form above, the list by category below.

#include "gui/app/app_state.h"
#include "gui/shell/shell.h"
#include "gui/widgets/form_rows.h"

namespace tavirex {

void memory_manager_panel(const ConfigUi& ui);

// Runs inside the memory manager window's panel, after the floating-window frame rules.
void show_memory_manager_viewport(AppState& state, shell::ViewportContext& ctx);

} // namespace tavirex
