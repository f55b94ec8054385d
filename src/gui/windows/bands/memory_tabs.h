#pragma once
// The memories tab (the stored memories grouped by category; a click recalls one) and the EiBi tab (the
// schedule's download, a search in the stored schedule and the stations found; a click tunes to one in AM).

#include "gui/app/app_state.h"
#include "gui/shell/fonts/font_registry.h"
#include "platform/repaint.h"

#include <memory>

namespace tavirex {

void show_memories_tab(AppState& state, const shell::FontRegistry& fonts);

// The download's texts ask `repaint` for frames.
void show_eibi_tab(AppState& state, const shell::FontRegistry& fonts,
                   const std::shared_ptr<RepaintHandle>& repaint);

} // namespace tavirex
