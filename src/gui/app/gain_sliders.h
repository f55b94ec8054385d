#pragma once
// The eleven level sliders of the gains window, top to bottom: label key, the level they hold, the command
// that carries it to the radio and whether it sets the transmitter's power or modulation; and what a change
// of one of them does.

#include "comm/radio_command.h"
#include "gui/app/app_state.h"

#include <array>
#include <cstdint>
#include <string_view>

namespace tavirex {

enum class GainSide : std::uint8_t { Receive, Transmit }; // Transmit: the power and modulation levels

struct GainSlider {
    std::string_view label_key;
    std::uint8_t RadioState::*level;
    RadioCommandKind command;
    GainSide side;
};

extern const std::array<GainSlider, 11> kGainSliders;

// The operator moved `slider`'s level: stamp the change, send it as soon as a link runs (synchronised or
// not, the levels are harmless to apply early), and save the settings.
void apply_gain_change(AppState& state, const GainSlider& slider);

} // namespace tavirex
