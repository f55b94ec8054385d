#pragma once
// RadioCommand: the one message by which the GUI and the virtual transceivers ask the radio to change
// something; the link thread turns each into CI-V frames (see command_encoder.h).

#include "comm/radio_mode.h"

#include <cstdint>

namespace tavirex {

enum class RadioCommandKind : std::uint8_t {
    SetFrequency = 0,
    SetMode = 1,
    SetDataMode = 2,
    SetPtt = 3,
    SelectVfo = 4,
    SwapVfo = 5,
    EqualizeVfo = 6,
    SetSplit = 7,
    SetAfGain = 8,
    SetRfGain = 9,
    SetSquelch = 10,
    SetMicGain = 11,
    SetRfPower = 12,
    SetCompLevel = 13,
    SetMonitorLevel = 14,
    SetPreamp = 15,
    SetAttenuator = 16,
    SetAgc = 17,
    SetTuner = 18,
    SetNoiseBlanker = 19,
    SetNoiseReduction = 20,
    SetNoiseBlankerLevel = 21,
    SetNoiseReductionLevel = 22,
    SetScopeEnabled = 23,
    SetScopeSpan = 24,
    SetPower = 25,
    SetUsbRxLevel = 26,
    SetUsbTxLevel = 27,
    Stop = 28,
    // `hz` for the VFO that is not selected (a CAT program's split frequency).
    SetOtherVfoFrequency = 29,
    // `first` 0: the Main band, 1: the Sub band, on a radio whose receivers each have their VFO rows.
    SelectReceiver = 30,
};

inline constexpr std::size_t kRadioCommandKindCount = 31;

// Each kind reads only the payload fields it needs: `first` (a level, a value, or a flag in its lowest bit),
// `second` (the mode of SetMode), `span_hz` (SetScopeSpan) and `hz` (SetFrequency).
struct RadioCommand {
    RadioCommandKind kind = RadioCommandKind::Stop;
    std::uint8_t first = 0;
    std::uint8_t second = 0;
    std::uint32_t span_hz = 0;
    std::uint64_t hz = 0;
    // SetDataMode on: DATA2 or DATA3 on a radio that has them; 0 for DATA1.
    std::uint8_t data_number = 0;

    bool flag() const { return (first & 0x01) != 0; }
    bool operator==(const RadioCommand&) const = default;
};

// A command with no payload (SwapVfo, EqualizeVfo, Stop).
RadioCommand make_command(RadioCommandKind kind);
RadioCommand make_frequency_command(std::uint64_t hz);
RadioCommand make_other_vfo_frequency_command(std::uint64_t hz);
RadioCommand make_mode_command(std::uint8_t filter, RadioMode mode);
// A kind whose payload is a flag (SetPtt, SetSplit, SetTuner, SetPower, ...).
RadioCommand make_flag_command(RadioCommandKind kind, bool on);
// A kind whose payload is the first byte (levels, SelectVfo, SelectReceiver, SetPreamp, SetAttenuator,
// SetAgc).
RadioCommand make_byte_command(RadioCommandKind kind, std::uint8_t value);
RadioCommand make_scope_span_command(std::uint32_t span_hz);
// SetDataMode: 0 off, 1 to 3 DATA1 to DATA3.
RadioCommand make_data_mode_command(std::uint8_t number);
// Which DATA a SetDataMode sets: 0 off, else 1 to 3.
std::uint8_t data_mode_number(const RadioCommand& command);

// SetPtt's `second` when the window thread keys (the transmit button, the Space key, the keyer): the link
// releases such a key by itself once the window thread falls silent. A CAT program's or the knob's key
// carries 0 and follows its own door.
inline constexpr std::uint8_t kKeyedByWindow = 1;
// SetPtt on from the window thread; off is the plain SetPtt off.
RadioCommand make_window_ptt_command(bool on);
bool keyed_by_window(const RadioCommand& command);
// SetDataMode on from the keyer, for its phase: a release without the program (the guard's) turns off such a
// DATA with the key, and leaves a DATA the operator chose alone.
RadioCommand make_keyer_data_command();
bool data_set_by_keyer(const RadioCommand& command);

// Frequency, mode, data mode and the VFO commands: afterwards the radio's frequency or mode may differ from
// what anyone last read.
bool changes_frequency_or_mode(RadioCommandKind kind);
// The VFO commands and the unselected VFO's frequency: afterwards either VFO may differ from what anyone
// last read.
bool changes_either_vfo(RadioCommandKind kind);

// What commands leave behind in a link thread; one copy per link thread.
struct RememberedLinkState {
    std::uint8_t filter = 1;    // last SetMode filter, reused by SetDataMode on
    bool data_mode = false;     // last SetDataMode, completes the radio's short mode reply
    bool transmit = false;      // SetPtt and the radio's own transmit reports: picks TX or RX metering
    bool scope_enabled = false; // SetScopeEnabled: slows the polls while scope data flows
    // SelectVfo: which of Main (0) and Sub (1) the IC-7610's 25/26 reads and sets are about.
    std::uint8_t active_vfo = 0;
    // SetFrequency and the radio's reports: the band, on which the preamp's stages depend.
    std::uint64_t frequency_hz = 0;
};

// Updates the remembered state for a command, whether or not its frames could be written.
void remember_command(RememberedLinkState& state, const RadioCommand& command);

} // namespace tavirex
