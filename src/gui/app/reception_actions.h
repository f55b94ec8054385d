#pragma once
// What the reception switches do to the state: stamp the operator's change, store the new value, then queue
// the matching radio command when the link is up and synchronised. While it is not, only the state changes;
// the full state push after the next synchronisation sends it.

#include "gui/app/app_state.h"

#include <cstdint>

namespace tavirex {

// Filter n (1 to 3) for the current and the active VFO, sent with the current mode and data flag.
void choose_filter(AppState& state, std::uint8_t filter);
// 0 OFF, 1 AMP1, 2 AMP2.
void choose_preamp(AppState& state, std::uint8_t preamp);
// 1 FAST, 2 MID, 3 SLOW.
void choose_agc(AppState& state, std::uint8_t agc);

void toggle_noise_blanker(AppState& state);
void toggle_noise_reduction(AppState& state);
void toggle_attenuator(AppState& state);
void toggle_tuner(AppState& state);

// Shows or hides the gains window; no radio value changes, so nothing is stamped or sent.
void toggle_gains_window(AppState& state);

} // namespace tavirex
