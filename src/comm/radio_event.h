#pragma once
// RadioEvent: the one message by which the radio link tells the rest of the program what the radio
// reported, or what became of the link.

#include "comm/radio_mode.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tavirex {

enum class RadioEventKind : std::uint8_t {
    Frequency = 0,
    OperatingMode = 1,
    ActiveVfo = 2,
    Split = 3,
    Meter = 4,
    TxState = 5,
    AfGain = 6,
    RfGain = 7,
    Squelch = 8,
    RfPower = 9,
    MicGain = 10,
    CompLevel = 11,
    MonitorLevel = 12,
    Preamp = 13,
    Attenuator = 14,
    Agc = 15,
    Tuner = 16,
    NoiseBlanker = 17,
    NoiseReduction = 18,
    NoiseBlankerLevel = 19,
    NoiseReductionLevel = 20,
    ScopeLine = 21,
    ScopeSpan = 22,
    UsbRxLevel = 23,
    UsbTxLevel = 24,
    Status = 25,
    // The link wrote a VFO select: the radio's active VFO is now `vfo`, whoever asked for it.
    VfoSelectWritten = 26,
    // The unselected VFO's frequency and mode, as the radio reports them (25 01, 26 01).
    OtherVfoFrequency = 27,
    OtherVfoMode = 28,
    // The link wrote a PTT change to the radio (on = keyed), whoever asked for it: the transmitter is keyed
    // or released from this instant, not from the request.
    PttWritten = 29,
    // The link wrote a split change (on), a DATA change (on) or an exchange of the two VFOs, whoever asked
    // for it: the radio's state from this instant.
    SplitWritten = 30,
    DataModeWritten = 31,
    VfoSwapWritten = 32,
    // The radio answered a command: FB (on) or FA. The link reads it and tells only FrequencyAnswered.
    CommandAnswered = 33,
    // The radio took (on) or refused the frequency the link last set, for VFO row `vfo` (0 = A, 1 = B).
    FrequencyAnswered = 34,
};

// The meters the radio reports, by their CI-V 15 sub-command; a reply to another sub-command (the squelch
// state) keeps its own code.
enum class MeterKind : std::uint8_t { S = 0x02, Power = 0x11, Swr = 0x12, Alc = 0x13, Comp = 0x14 };

// What a Status event says of the link, beside its text (decisions read this, never the text).
enum class LinkStatusKind : std::uint8_t {
    Notice,            // anything else
    PowerOff,          // the radio was switched off on request
    RadioSilent,       // the watchdog: the radio stopped answering; the link probes it on its own
    PortSuspended,     // the port failed; the link reopens it on its own
    ServerLost,        // the network client's connection ended: the thread is gone
    ServerUnreachable, // the network client cannot reach its server (or read its address) and keeps trying
    SharingFailed,     // the server cannot listen: nobody can connect
    OtherRadioAddress, // whole frames come from another CI-V address than the one set; they are ignored
    PortUnavailable,   // the radio's port cannot be opened (text: why); the link keeps trying
    PortOpened,        // the radio's port is open (text: its name)
    WindowSilent,      // the link released a key of the window thread, silent for 2 s
};

// Beside what the list below says: OperatingMode and OtherVfoMode tell in value which DATA (1 to 3) when
// the reply names it (26), else 0; an Attenuator on at a step other than the model's usual one has that step
// in value; DataModeWritten has in value which DATA (1 to 3) it set.
// Each kind fills only its own fields:
//  Frequency, OtherVfoFrequency: hz. ScopeSpan: span_hz (the full span). OperatingMode, OtherVfoMode:
//  filter, mode, data_mode. ActiveVfo, VfoSelectWritten: vfo (0 = A, 1 = B). Meter: meter and value.
//  Every level kind, Preamp and Agc: value. Split, TxState, Attenuator, Tuner, NoiseBlanker, NoiseReduction:
//  on; PttWritten, SplitWritten, DataModeWritten: on; VfoSwapWritten: nothing. ScopeLine: points (one
//  amplitude byte per point). Status: text and status. CommandAnswered: on. FrequencyAnswered: on and vfo.
struct RadioEvent {
    RadioEventKind kind = RadioEventKind::Status;
    std::uint64_t hz = 0;
    std::uint32_t span_hz = 0;
    std::uint8_t filter = 0;
    RadioMode mode = RadioMode::Lsb;
    bool data_mode = false;
    std::uint8_t vfo = 0;
    MeterKind meter = MeterKind::S;
    std::uint8_t value = 0;
    bool on = false;
    std::vector<std::uint8_t> points{};
    std::string text{};
    LinkStatusKind status = LinkStatusKind::Notice;

    bool operator==(const RadioEvent&) const = default;
};

RadioEvent frequency_event(std::uint64_t hz);
RadioEvent operating_mode_event(std::uint8_t filter, RadioMode mode, bool data_mode);
RadioEvent active_vfo_event(std::uint8_t vfo);
RadioEvent vfo_select_written_event(std::uint8_t vfo);
RadioEvent other_vfo_frequency_event(std::uint64_t hz);
RadioEvent other_vfo_mode_event(std::uint8_t filter, RadioMode mode, bool data_mode);
RadioEvent meter_event(MeterKind meter, std::uint8_t value);
// Level kinds, Preamp and Agc.
RadioEvent value_event(RadioEventKind kind, std::uint8_t value);
// Split, TxState, PttWritten, SplitWritten, DataModeWritten, Attenuator, Tuner, NoiseBlanker, NoiseReduction.
RadioEvent on_off_event(RadioEventKind kind, bool on);
RadioEvent frequency_answered_event(bool accepted, std::uint8_t vfo);
RadioEvent scope_line_event(std::vector<std::uint8_t> points);
RadioEvent scope_span_event(std::uint32_t span_hz);
RadioEvent status_event(std::string text, LinkStatusKind status = LinkStatusKind::Notice);

// "Frequency", "OperatingMode", ...
std::string_view radio_event_kind_name(RadioEventKind kind);
// A one-line description for diagnostics and test output, e.g. "Frequency 14074000".
std::string describe_event(const RadioEvent& event);

} // namespace tavirex
