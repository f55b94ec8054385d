#pragma once
// The RC-28 knob's events: attachment, turns (tuning by the VFO step) and its three keys.

#include "gui/app/app_state.h"
#include "comm/rc28/rc28_event.h"

namespace tavirex {

void handle_knob_event(AppState& state, const Rc28Event& event);

// Drains the knob's channel without blocking; nothing without a channel.
void take_knob_events(AppState& state);

// frequency + steps x step, saturating at the signed 64-bit limits instead of wrapping.
std::int64_t knob_target_frequency(std::uint64_t frequency, std::int64_t steps, std::uint64_t step);

} // namespace tavirex
