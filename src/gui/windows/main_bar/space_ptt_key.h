#pragma once
// Space as the transmit key on the main bar: latching or momentary by `tx_lock`.

#include "gui/app/app_state.h"
#include "gui/shell/shell.h"

namespace tavirex {

void apply_main_bar_space_ptt(AppState& state, shell::ViewportContext& root);

} // namespace tavirex
