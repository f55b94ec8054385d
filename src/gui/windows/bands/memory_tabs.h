#pragma once
// The memories tab (the stored memories grouped by category; a click recalls one) and the EiBi tab (a search
// in the stored schedule and the stations found; a click tunes to one in AM).

#include "gui/app/app_state.h"
#include "gui/shell/font_registry.h"

namespace tavirex {

void show_memories_tab(AppState& state, const shell::FontRegistry& fonts);

void show_eibi_tab(AppState& state, const shell::FontRegistry& fonts);

} // namespace tavirex
