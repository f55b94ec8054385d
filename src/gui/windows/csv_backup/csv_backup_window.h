#pragma once
// The CSV backup window's content: one framed box per backup (settings, memories, EiBi schedule), each with
// its file name and its export and import buttons, and the status line of the last result below them.

#include "gui/app/app_state.h"
#include "gui/shell/shell.h"
#include "gui/widgets/form_rows.h"

#include <string>
#include <string_view>

namespace tavirex {

// A label and, on the same line, a single-line field of the default width editing `text` in place.
void labelled_text_field(std::string_view label_text, const char* id, std::string& text);

// The line under the boxes: "<translated status label> : <status>"; while a backup runs, its progress, and
// under it why a button was refused meanwhile.
std::string csv_status_line(const AppState& state);

// Draws the whole content at the cursor; a click starts its action on the store's worker.
void csv_backups_panel(const ConfigUi& ui);

// Runs inside the CSV backup window's panel, after the floating-window frame rules.
void show_csv_viewport(AppState& state, shell::ViewportContext& ctx);

} // namespace tavirex
