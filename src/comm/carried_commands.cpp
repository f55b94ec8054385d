/*
 * Turns a written command into the event that announces its effect, and weighs later radio reports
 * against the last value written or heard.
 */
#include "comm/carried_commands.h"

#include "comm/civ_parameters.h"

namespace tavirex {

std::optional<RadioEvent> carried_event(const RadioCommand& command) {
    using K = RadioCommandKind;
    using E = RadioEventKind;
    // Kinds with a row in the parameter table return here and never reach the switch.
    if (const CivParameterRow* row = parameter_row_for_command(command.kind))
        return parameter_event(row->value, row->event, parameter_command_value(row->value, command));
    switch (command.kind) {
    case K::SelectVfo:
        return vfo_select_written_event(command.first == 0 ? 0 : 1);
    case K::SwapVfo:
        return RadioEvent{.kind = E::VfoSwapWritten};
    case K::SetSplit:
        return on_off_event(E::SplitWritten, command.flag());
    case K::SetDataMode: {
        RadioEvent event = on_off_event(E::DataModeWritten, command.flag());
        event.value = data_mode_number(command);
        return event;
    }
    case K::SetPtt:
        return on_off_event(E::PttWritten, command.flag());
    default:
        return std::nullopt;
    }
}

void WrittenValue::note_written(std::uint8_t value, Instant now) {
    value_ = value;
    written_at_ = now;
}

WrittenValue::Report WrittenValue::judge_report(std::uint8_t value, Instant now) {
    // With nothing known yet, the first report is adopted as Same, so it is not taken for a
    // change.
    if (!value_) {
        value_ = value;
        return Report::Same;
    }
    if (*value_ == value) return Report::Same;
    // After writing 1, a report of 0 at 60 ms is Stale and 1 stays; at 100 ms it is Changed. Only
    // writes restart the hold.
    if (now - written_at_ < kVfoReportHold) return Report::Stale;
    value_ = value;
    return Report::Changed;
}

} // namespace tavirex
