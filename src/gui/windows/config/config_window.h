#pragma once
// The configuration window's content: how the program reaches the radio (connection mode, network address
// and port, radio model, serial port and speed), the program's preferences and sound cards, and the virtual
// COM ports offered to other CAT programs. The form is locked while a link is up, with a way to disconnect.

#include "gui/app/app_state.h"
#include "gui/shell/fonts/font_registry.h"
#include "gui/shell/shell.h"

namespace tavirex {

// Draws the whole content at the cursor, `width` wide.
void config_panel(AppState& state, const shell::FontRegistry& fonts, float width);

// Runs inside the configuration window's panel, after the floating-window frame rules.
void show_config_viewport(AppState& state, shell::ViewportContext& ctx);

} // namespace tavirex
