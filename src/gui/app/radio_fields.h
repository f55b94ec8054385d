#pragma once
// Where the application state holds each parameter of the radio's parameter table (civ_parameters.h): the
// level byte or the switch flag of RadioState. The push, the intake of the radio's reports and the windows'
// controls all go through it, so a parameter added to the table needs one row here.

#include "comm/radio_command.h"
#include "comm/radio_event.h"
#include "comm/radio_model.h"
#include "gui/app/radio_state.h"

#include <cstdint>
#include <optional>
#include <span>

namespace tavirex {

struct RadioField {
    RadioEventKind event;
    std::uint8_t RadioState::*level = nullptr; // a level or a selector's value
    bool RadioState::*flag = nullptr;          // a switch
};

std::span<const RadioField> radio_fields();
const RadioField* radio_field_for_event(RadioEventKind kind);

// The field's value as its parameter's event and command carry it (a switch as 0 or 1).
std::uint8_t radio_field_value(const RadioState& radio, const RadioField& field);
// Stores a reported value; returns whether it differed.
bool store_radio_field(RadioState& radio, const RadioField& field, std::uint8_t value);

// The command setting each parameter `model` has to the state's value, in the table's order.
std::vector<RadioCommand> parameter_push(const RadioState& radio, RadioModel model);

} // namespace tavirex
