#pragma once
// The CI-V parameters the program sets and reads: the levels (14 xx, 1A 05 00 xx) and the switches (11,
// 16 xx, 1C 01). One row each gives its address in the radio's command set, the RadioCommand that sets it,
// the RadioEvent that reports it and the values it takes. The command encoder, the reply parser and the
// virtual CAT port's mirror all read this one table.

#include "comm/radio_command.h"
#include "comm/radio_event.h"

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace tavirex {

// How a parameter's value travels.
enum class CivValue : std::uint8_t {
    Level,      // 0 to 255 as a two-byte BCD level field (a one-byte reading is taken as well)
    Byte,       // one byte sent as is, min to max
    Switch,     // one byte, 00 off or 01 on
    Attenuator, // one byte, 00 off or 20 on (the command's first byte shifted left by 5)
};

struct CivParameter {
    RadioCommandKind command;
    RadioEventKind event;
    std::uint8_t civ_command;         // 11, 14, 16, 1A or 1C
    std::optional<std::uint8_t> sub;  // the sub-command; none for 11
    std::optional<std::uint8_t> item; // 1A 05 00 <item>: the byte after the 00
    CivValue value;
    std::uint8_t min = 0; // the values a set may carry (Byte)
    std::uint8_t max = 255;
};

std::span<const CivParameter> civ_parameters();

const CivParameter* parameter_for_command(RadioCommandKind kind);
const CivParameter* parameter_for_event(RadioEventKind kind);

// The parameter a frame's `data` (everything after the command byte, FD excluded) addresses, and the bytes
// that follow its address (a value, or nothing for a read).
struct AddressedParameter {
    const CivParameter* parameter;
    std::span<const std::uint8_t> value;
};
std::optional<AddressedParameter> addressed_parameter(std::uint8_t civ_command,
                                                      std::span<const std::uint8_t> data);

// The bytes between the sub-command and FD: 00 <item> for a 1A 05 row, then the value's field.
std::vector<std::uint8_t> parameter_data(const CivParameter& parameter, std::uint8_t value);
// Without the value: what a read request carries after the sub-command.
std::vector<std::uint8_t> parameter_address_data(const CivParameter& parameter);
// The number of value bytes a set carries.
std::size_t parameter_value_length(const CivParameter& parameter);

// The value a reply's value bytes give, as the parameter's event holds it (a switch as 0 or 1); none when
// there are too few bytes.
std::optional<std::uint8_t> parameter_reading(const CivParameter& parameter,
                                              std::span<const std::uint8_t> value);
// The value a set's bytes carry; none when the radio would refuse it (out of range, not a switch value).
std::optional<std::uint8_t> parameter_setting(const CivParameter& parameter,
                                              std::span<const std::uint8_t> value);

// The event reporting `value` (a switch as 0 or 1), and the value an event of the parameter's kind holds.
RadioEvent parameter_event(const CivParameter& parameter, std::uint8_t value);
std::uint8_t parameter_event_value(const CivParameter& parameter, const RadioEvent& event);
// The command setting `value` (a switch as 0 or 1), and the value a command of the parameter's kind holds.
RadioCommand parameter_command(const CivParameter& parameter, std::uint8_t value);
std::uint8_t parameter_command_value(const CivParameter& parameter, const RadioCommand& command);

} // namespace tavirex
