#pragma once
// The tuning methods: change the frequency (and what belongs to it) in one place, stamp the operator's change
// so the radio's echo is held back, and keep the two EiBi lists around the new frequency. While the link is
// in doubt each refuses and changes nothing: what cannot reach the radio is never shown as done.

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

// How long a band's mode waits for the radio to take the band's frequency.
inline constexpr milliseconds kModeAfterFrequencyWait{1000};

// Band buttons and the memory list: frequency and mode. While synchronised the frequency is sent at once
// and the mode (with the DATA switch) once the radio has taken the frequency; a refused frequency sends no
// mode.
void set_frequency_and_mode(AppState& state, std::uint64_t hz, RadioMode mode);

// Recalls a memory with all its settings, unclamped; sent at once while synchronised.
void tune_to_memory(AppState& state, std::uint64_t hz, RadioMode mode, bool is_data, std::uint8_t filter,
                    std::uint8_t preamp);

} // namespace tavirex
