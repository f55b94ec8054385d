#pragma once
// The help window's content: the help text, which the operator edits in "info.txt" outside the program, in
// a scroll area, and under it the button that reads the file again with a note on how to edit it.

#include "gui/app/app_state.h"
#include "gui/shell/fonts/font_registry.h"
#include "gui/shell/shell.h"
#include "gui/widgets/form_rows.h"

namespace tavirex {

// The tallest the text's scroll area grows; a shorter text leaves no space below it.
inline constexpr float kInfoTextMaxHeight = 350.0f;
inline constexpr float kInfoTextFontSize = 13.0f;

// Draws the whole content at the cursor, `width` wide.
void info_text_panel(AppState& state, const shell::FontRegistry& fonts, float width);

// The bottom row: the reload button, which reads "info.txt" of the working folder into `info_text` when it
// can, then the note.
void info_panel(const ConfigUi& ui);

// Runs inside the help window's panel, after the floating-window frame rules.
void show_help_viewport(AppState& state, shell::ViewportContext& ctx);

} // namespace tavirex
