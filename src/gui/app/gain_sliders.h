#pragma once
// The eleven level sliders of the gains window, top to bottom: label key, the parameter they set (its row of
// the parameter table, its field of the radio state) and whether it sets the transmitter's power or
// modulation; and what a change of one of them does.

#include "comm/radio_command.h"
#include "gui/app/app_state.h"

#include <array>
#include <cstdint>
#include <string_view>

namespace tavirex {

enum class GainSide : std::uint8_t { Receive, Transmit }; // Transmit: the power and modulation levels

struct GainSlider {
    std::string_view label_key;
    RadioCommandKind command;
    GainSide side;
};

extern const std::array<GainSlider, 11> kGainSliders;

// The level the slider holds in the radio state.
std::uint8_t& gain_level(RadioState& radio, const GainSlider& slider);

// Whether the driven model has the slider's parameter; a slider it lacks is shown greyed and sends nothing.
bool gain_available(const AppState& state, const GainSlider& slider);

// The operator moved `slider`'s level: stamp the change, send it as soon as a link runs (synchronised or
// not, the levels are harmless to apply early), and save the settings.
void apply_gain_change(AppState& state, const GainSlider& slider);

} // namespace tavirex
