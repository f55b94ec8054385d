/*
 * Builds the events the radio link sends out and turns them into short text for diagnostics. Each
 * factory sets the kind and the fields that kind uses, and leaves the rest at their defaults, so
 * events can be compared whole. radio_event_kind_name() finds a name by the kind's number, and
 * describe_event() puts it in front of the fields that matter for that kind. A new kind therefore
 * needs its name at the matching place in the table and, unless its payload is value, a case in
 * the switch.
 */
#include "comm/radio_event.h"

#include <array>
#include <fmt/format.h>

namespace tavirex {

RadioEvent frequency_event(std::uint64_t hz) {
    return RadioEvent{.kind = RadioEventKind::Frequency, .hz = hz};
}

// value is not a parameter and stays 0, which means no DATA number is known; a caller that has one
// sets it on the returned event.
RadioEvent operating_mode_event(std::uint8_t filter, RadioMode mode, bool data_mode) {
    return RadioEvent{
        .kind = RadioEventKind::OperatingMode, .filter = filter, .mode = mode, .data_mode = data_mode};
}

RadioEvent active_vfo_event(std::uint8_t vfo) {
    return RadioEvent{.kind = RadioEventKind::ActiveVfo, .vfo = vfo};
}

RadioEvent vfo_select_written_event(std::uint8_t vfo) {
    return RadioEvent{.kind = RadioEventKind::VfoSelectWritten, .vfo = vfo};
}

RadioEvent other_vfo_frequency_event(std::uint64_t hz) {
    return RadioEvent{.kind = RadioEventKind::OtherVfoFrequency, .hz = hz};
}

// Same fields as operating_mode_event; only the kind tells that they describe the unselected VFO.
RadioEvent other_vfo_mode_event(std::uint8_t filter, RadioMode mode, bool data_mode) {
    return RadioEvent{
        .kind = RadioEventKind::OtherVfoMode, .filter = filter, .mode = mode, .data_mode = data_mode};
}

RadioEvent meter_event(MeterKind meter, std::uint8_t value) {
    return RadioEvent{.kind = RadioEventKind::Meter, .meter = meter, .value = value};
}

RadioEvent value_event(RadioEventKind kind, std::uint8_t value) {
    return RadioEvent{.kind = kind, .value = value};
}

// Only on is filled: an attenuator step or a DATA number, which travel in value, must be added by
// the caller.
RadioEvent on_off_event(RadioEventKind kind, bool on) {
    return RadioEvent{.kind = kind, .on = on};
}

// The answer goes in on, and vfo names the row that the frequency was set for, so a refusal can be
// matched to its row.
RadioEvent frequency_answered_event(bool accepted, std::uint8_t vfo) {
    return RadioEvent{.kind = RadioEventKind::FrequencyAnswered, .vfo = vfo, .on = accepted};
}

// The points are taken by value and moved on, so a caller that gives up its vector avoids a copy
// of the whole line.
RadioEvent scope_line_event(std::vector<std::uint8_t> points) {
    return RadioEvent{.kind = RadioEventKind::ScopeLine, .points = std::move(points)};
}

RadioEvent scope_span_event(std::uint32_t span_hz) {
    return RadioEvent{.kind = RadioEventKind::ScopeSpan, .span_hz = span_hz};
}

RadioEvent status_event(std::string text, LinkStatusKind status) {
    return RadioEvent{.kind = RadioEventKind::Status, .text = std::move(text), .status = status};
}

std::string_view radio_event_kind_name(RadioEventKind kind) {
    // The order must follow the enum's numbers, since the kind is the index: Meter is 4 and its
    // name is the fifth entry. With the size fixed at 35, a name left out would still compile,
    // shifting the later ones and leaving an empty name at the end.
    static constexpr std::array<std::string_view, 35> kNames{"Frequency",
                                                             "OperatingMode",
                                                             "ActiveVfo",
                                                             "Split",
                                                             "Meter",
                                                             "TxState",
                                                             "AfGain",
                                                             "RfGain",
                                                             "Squelch",
                                                             "RfPower",
                                                             "MicGain",
                                                             "CompLevel",
                                                             "MonitorLevel",
                                                             "Preamp",
                                                             "Attenuator",
                                                             "Agc",
                                                             "Tuner",
                                                             "NoiseBlanker",
                                                             "NoiseReduction",
                                                             "NoiseBlankerLevel",
                                                             "NoiseReductionLevel",
                                                             "ScopeLine",
                                                             "ScopeSpan",
                                                             "UsbRxLevel",
                                                             "UsbTxLevel",
                                                             "Status",
                                                             "VfoSelectWritten",
                                                             "OtherVfoFrequency",
                                                             "OtherVfoMode",
                                                             "PttWritten",
                                                             "SplitWritten",
                                                             "DataModeWritten",
                                                             "VfoSwapWritten",
                                                             "CommandAnswered",
                                                             "FrequencyAnswered"};
    const auto index = static_cast<std::size_t>(kind);
    // A number beyond the table, such as 35 cast to the enum, gives "?" instead of a read past the
    // end.
    return index < kNames.size() ? kNames[index] : std::string_view("?");
}

std::string describe_event(const RadioEvent& event) {
    const auto name = radio_event_kind_name(event.kind);
    using K = RadioEventKind;
    switch (event.kind) {
    case K::Frequency:
    case K::OtherVfoFrequency:
        return fmt::format("{} {}", name, event.hz);
    case K::ScopeSpan:
        return fmt::format("{} {}", name, event.span_hz);
    case K::OperatingMode:
    case K::OtherVfoMode:
        // value is not printed, so the DATA number doesn't show; data appears as true or false.
        return fmt::format("{} filter={} mode={} data={}", name, event.filter, radio_mode_name(event.mode),
                           event.data_mode);
    case K::ActiveVfo:
    case K::VfoSelectWritten:
        // vfo is a byte but prints as a number: "ActiveVfo 1" for B.
        return fmt::format("{} {}", name, event.vfo);
    case K::FrequencyAnswered:
        return fmt::format("{} {} vfo={}", name, event.on ? "taken" : "refused", event.vfo);
    case K::Meter:
        // The cast is needed because fmt has no formatter for a scoped enum. The meter's code
        // prints in hexadecimal and its reading in decimal: Swr at 80 gives "Meter 12=80".
        return fmt::format("{} {:02X}={}", name, static_cast<unsigned>(event.meter), event.value);
    case K::Split:
    case K::TxState:
    case K::PttWritten:
    case K::SplitWritten:
    case K::DataModeWritten:
    case K::Attenuator:
    case K::Tuner:
    case K::NoiseBlanker:
    case K::NoiseReduction:
    case K::CommandAnswered:
        // An attenuator's step, held in value, is left out of the text.
        return fmt::format("{} {}", name, event.on ? "on" : "off");
    case K::ScopeLine:
        // Only the count is printed, which keeps a long scope line to a few words.
        return fmt::format("{} ({} points)", name, event.points.size());
    case K::Status:
        return fmt::format("{} \"{}\"", name, event.text);
    default:
        // Levels, Preamp and Agc come here. So does VfoSwapWritten, which has no payload and
        // prints the default value, "VfoSwapWritten 0".
        return fmt::format("{} {}", name, event.value);
    }
}

} // namespace tavirex
