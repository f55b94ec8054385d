#pragma once
// The CI-V parameters the program sets and reads: the levels (14 xx, 1A 05 menu items) and the switches (11,
// 16 xx, 1C 01). One row each gives the RadioCommand that sets it, the RadioEvent that reports it, how its
// value travels and, for each model, the bytes that model takes (or none: the model lacks it). The command
// encoder, the reply parser, the polls, the state push, the virtual CAT port's mirror and the windows all
// read this one table.

#include "comm/radio_command.h"
#include "comm/radio_event.h"
#include "comm/radio_model.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace tavirex {

// How a parameter's value travels.
enum class CivValue : std::uint8_t {
    Level,  // 0 to 255 as a two-byte BCD level field (a one-byte reading is taken as well)
    Byte,   // one byte sent as is, min to max
    Switch, // one byte, 00 off or 01 on
    // One byte, 00 off or the attenuation in dB (BCD). The program's switch sets 1 (the model's usual step,
    // `on_value`); a CAT program may set any step the model has, carried as the byte itself.
    Attenuator,
};

// How one model takes a parameter.
struct CivAddress {
    std::uint8_t civ_command = 0;        // 11, 14, 16, 1A or 1C
    std::optional<std::uint8_t> sub{};   // the sub-command; none for 11
    std::optional<std::uint16_t> item{}; // 1A 05 <item, two bytes>: the menu item
    std::uint8_t min = 0;                // the values a set may carry (Byte)
    std::uint8_t max = 255;
    std::uint8_t on_value = 0x01; // Attenuator: the byte that switches it on
    // Attenuator: every multiple of this many dB up to `max_db` is a step too (0: `on_value` alone).
    std::uint8_t step_db = 0;
    std::uint8_t max_db = 0;
};

// One parameter: what carries it in the program, and its bytes on each model (by RadioModel).
struct CivParameterRow {
    RadioCommandKind command;
    RadioEventKind event;
    CivValue value;
    std::array<std::optional<CivAddress>, kRadioModelCount> models;
};

std::span<const CivParameterRow> civ_parameter_rows();

// A row as one model takes it.
struct CivParameter {
    RadioCommandKind command;
    RadioEventKind event;
    CivValue value;
    std::uint8_t civ_command;
    std::optional<std::uint8_t> sub;
    std::optional<std::uint16_t> item;
    std::uint8_t min = 0;
    std::uint8_t max = 255;
    std::uint8_t on_value = 0x01;
    std::uint8_t step_db = 0;
    std::uint8_t max_db = 0;
};

// Every parameter `model` has, in the table's order.
std::span<const CivParameter> civ_parameters(RadioModel model);

const CivParameter* parameter_for_command(RadioModel model, RadioCommandKind kind);
const CivParameter* parameter_for_event(RadioModel model, RadioEventKind kind);
// The row of a command or event kind, whichever model has it; none for a kind outside the table.
const CivParameterRow* parameter_row_for_command(RadioCommandKind kind);
const CivParameterRow* parameter_row_for_event(RadioEventKind kind);
// Whether `model` has the parameter a command kind sets.
bool model_has(RadioModel model, RadioCommandKind kind);

// The highest value a set of the parameter may carry on `model` tuned to `frequency_hz`.
std::uint8_t parameter_max(const CivParameter& parameter, RadioModel model, std::uint64_t frequency_hz);

// The parameter a frame's `data` (everything after the command byte, FD excluded) addresses on `model`, and
// the bytes that follow its address (a value, or nothing for a read).
struct AddressedParameter {
    const CivParameter* parameter;
    std::span<const std::uint8_t> value;
};
std::optional<AddressedParameter> addressed_parameter(RadioModel model, std::uint8_t civ_command,
                                                      std::span<const std::uint8_t> data);

// The bytes between the sub-command and FD: the menu item of a 1A 05 row, then the value's field.
std::vector<std::uint8_t> parameter_data(const CivParameter& parameter, std::uint8_t value);
// Without the value: what a read request carries after the sub-command.
std::vector<std::uint8_t> parameter_address_data(const CivParameter& parameter);
// The number of value bytes a set carries.
std::size_t parameter_value_length(const CivParameter& parameter);

// The value a reply's value bytes give, as the parameter's event holds it (a switch as 0 or 1; the
// attenuator as 0, 1 for its usual step, or another step's byte); none when there are too few bytes.
std::optional<std::uint8_t> parameter_reading(const CivParameter& parameter,
                                              std::span<const std::uint8_t> value);
// The value a set's bytes carry; none when the radio would refuse it (a level outside 0 to 255 or not BCD,
// a byte out of range, not a switch value).
std::optional<std::uint8_t> parameter_setting(const CivParameter& parameter,
                                              std::span<const std::uint8_t> value);

// The event reporting `value` (a switch as 0 or 1; an attenuator step other than the usual one also in
// `value`), and the value an event of the row's kind holds (the attenuator as 0 or 1).
RadioEvent parameter_event(CivValue form, RadioEventKind kind, std::uint8_t value);
std::uint8_t parameter_event_value(CivValue form, const RadioEvent& event);
// The value as a set would carry it: parameter_event_value, but the attenuator's step itself.
std::uint8_t parameter_event_setting(CivValue form, const RadioEvent& event);
// The command setting `value` (a switch as 0 or 1), and the value a command of the row's kind holds.
RadioCommand parameter_command(const CivParameter& parameter, std::uint8_t value);
std::uint8_t parameter_command_value(CivValue form, const RadioCommand& command);

} // namespace tavirex
