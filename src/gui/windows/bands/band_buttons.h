#pragma once
// The bands tab: one lit/unlit button per band of the table; a click tunes to the band's preset frequency
// and mode.

#include "gui/app/app_state.h"
#include "gui/shell/fonts/font_registry.h"

namespace tavirex {

void show_band_buttons(AppState& state, const shell::FontRegistry& fonts);

} // namespace tavirex
