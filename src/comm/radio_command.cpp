/*
 * Builds commands, reads back the meanings packed into their payload bytes, and folds them into
 * the link's remembered state. Each factory leaves the fields it doesn't use at zero, so two
 * commands built for the same request compare equal.
 */
#include "comm/radio_command.h"

namespace tavirex {

RadioCommand make_command(RadioCommandKind kind) {
    return RadioCommand{.kind = kind};
}

RadioCommand make_frequency_command(std::uint64_t hz) {
    return RadioCommand{.kind = RadioCommandKind::SetFrequency, .hz = hz};
}

RadioCommand make_other_vfo_frequency_command(std::uint64_t hz) {
    return RadioCommand{.kind = RadioCommandKind::SetOtherVfoFrequency, .hz = hz};
}

RadioCommand make_mode_command(std::uint8_t filter, RadioMode mode) {
    return RadioCommand{
        .kind = RadioCommandKind::SetMode, .first = filter, .second = static_cast<std::uint8_t>(mode)};
}

RadioCommand make_flag_command(RadioCommandKind kind, bool on) {
    return RadioCommand{.kind = kind, .first = static_cast<std::uint8_t>(on ? 1 : 0)};
}

RadioCommand make_byte_command(RadioCommandKind kind, std::uint8_t value) {
    return RadioCommand{.kind = kind, .first = value};
}

RadioCommand make_scope_span_command(std::uint32_t span_hz) {
    return RadioCommand{.kind = RadioCommandKind::SetScopeSpan, .span_hz = span_hz};
}

RadioCommand make_data_mode_command(std::uint8_t number) {
    RadioCommand command = make_flag_command(RadioCommandKind::SetDataMode, number != 0);
    // DATA1 leaves data_number at 0 and so equals the plain flag command; 3 gives first = 1 and
    // data_number = 3.
    if (number > 1) command.data_number = number;
    return command;
}

std::uint8_t data_mode_number(const RadioCommand& command) {
    // The flag decides first: an off command gives 0 whatever data_number holds, and an on command
    // without a number counts as DATA1.
    if (!command.flag()) return 0;
    return command.data_number > 1 ? command.data_number : 1;
}

RadioCommand make_window_ptt_command(bool on) {
    RadioCommand command = make_flag_command(RadioCommandKind::SetPtt, on);
    // An off is left unmarked, so it is the same command whoever releases the key.
    if (on) command.second = kKeyedByWindow;
    return command;
}

bool keyed_by_window(const RadioCommand& command) {
    // The kind has to be tested as well, because second holds the mode in a SetMode and the same
    // mark in a keyer's SetDataMode.
    return command.kind == RadioCommandKind::SetPtt && command.flag() && command.second == kKeyedByWindow;
}

RadioCommand make_keyer_data_command() {
    RadioCommand command = make_flag_command(RadioCommandKind::SetDataMode, true);
    // data_number stays 0, so the keyer's DATA reads back as DATA1.
    command.second = kKeyedByWindow;
    return command;
}

bool data_set_by_keyer(const RadioCommand& command) {
    return command.kind == RadioCommandKind::SetDataMode && command.flag() &&
           command.second == kKeyedByWindow;
}

bool changes_frequency_or_mode(RadioCommandKind kind) {
    using K = RadioCommandKind;
    return kind == K::SetFrequency || kind == K::SetMode || kind == K::SetDataMode || kind == K::SelectVfo ||
           kind == K::SwapVfo || kind == K::EqualizeVfo || kind == K::SetOtherVfoFrequency ||
           kind == K::SelectReceiver;
}

bool changes_either_vfo(RadioCommandKind kind) {
    using K = RadioCommandKind;
    // Each kind here is also in changes_frequency_or_mode; one added here belongs there too.
    return kind == K::SelectVfo || kind == K::SwapVfo || kind == K::EqualizeVfo ||
           kind == K::SetOtherVfoFrequency || kind == K::SelectReceiver;
}

void remember_command(RememberedLinkState& state, const RadioCommand& command) {
    switch (command.kind) {
    case RadioCommandKind::SetMode:
        // Only the filter is kept; the mode in second is not remembered.
        state.filter = command.first;
        break;
    case RadioCommandKind::SetDataMode:
        state.data_mode = command.flag();
        break;
    case RadioCommandKind::SetPtt:
        state.transmit = command.flag();
        break;
    case RadioCommandKind::SetScopeEnabled:
        state.scope_enabled = command.flag();
        break;
    case RadioCommandKind::SelectVfo:
        // Any non-zero byte counts as 1, so the state holds only 0 or 1.
        state.active_vfo = command.first != 0 ? 1 : 0;
        break;
    case RadioCommandKind::SetFrequency:
        state.frequency_hz = command.hz;
        break;
    // SetOtherVfoFrequency ends here on purpose of its meaning: its hz belongs to the unselected
    // VFO and must not replace frequency_hz.
    default:
        break;
    }
}

} // namespace tavirex
