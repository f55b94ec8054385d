#pragma once
// The upper part of the keyer window's right column: the selected slot's name, sound file (typed, or chosen
// in the desktop's dialog and copied into "samples"), transmit duration, wait interval and DATA switch.
// Inert while the loop runs. Changes reach the slot at once and the settings when a field is left or typing
// has paused.

#include "gui/app/app_state.h"
#include "gui/shell/shell.h"
#include "gui/theme/colour.h"

namespace tavirex {

void keyer_slot_editor(AppState& state, shell::ViewportContext& ctx, Rgba8 accent);

} // namespace tavirex
