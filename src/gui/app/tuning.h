#pragma once
// The tuning methods: change the frequency (and what belongs to it) in one place, stamp the operator's change
// so the radio's echo is held back, and keep the two EiBi lists around the new frequency.

#include "comm/radio_mode.h"
#include "gui/app/app_state.h"
#include "gui/app/station_list_reads.h"

#include <cstdint>

namespace tavirex {

// The frequency itself when the model tunes to it, else the nearest edge of its tuning ranges.
std::uint64_t clamp_to_model(RadioModel model, std::int64_t hz);

// Tunes the current VFO; sends nothing (the per-frame throttle does). No change when the clamped value is
// the current frequency.
void set_frequency(AppState& state, std::int64_t hz);

// Band buttons and the memory list: frequency and mode, sent at once while synchronised.
void set_frequency_and_mode(AppState& state, std::uint64_t hz, RadioMode mode);

// Recalls a memory with all its settings, unclamped; sent at once while synchronised.
void tune_to_memory(AppState& state, std::uint64_t hz, RadioMode mode, bool is_data, std::uint8_t filter,
                    std::uint8_t preamp);

} // namespace tavirex
