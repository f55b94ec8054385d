#pragma once
// What the windows offer of the driven model: whether it has a parameter (or one value of it), and the text
// of a control it lacks.

#include "comm/radio_command.h"
#include "gui/app/app_state.h"

#include <cstdint>
#include <string>

namespace tavirex {

// Whether the driven model has the parameter `kind` sets.
bool control_available(const AppState& state, RadioCommandKind kind);
// Whether it takes `value` for that parameter (a selector's choice within its range).
bool control_value_available(const AppState& state, RadioCommandKind kind, std::uint8_t value);
// The tooltip of a control the driven model lacks, naming the model in the active language.
std::string lacking_model_text(const AppState& state);
// The tooltip of a band button the driven model cannot tune to, naming the model.
std::string out_of_range_band_text(const AppState& state);
// The scope window's text when the driven model has no scope.
std::string scope_absent_text(const AppState& state);

} // namespace tavirex
