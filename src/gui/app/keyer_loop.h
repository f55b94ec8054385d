#pragma once
// The voice keyer's loop: key the transmitter and play the current slot's sound for the slot's duration,
// unkey and wait its interval, and start over, until the operator stops it or takes over the PTT. Driven once
// per frame with the frame's instant; it owns no thread and no clock. A sound that cannot be played never
// keys the transmitter, and a sound card that goes away while the loop runs unkeys it: the loop stops and
// says why.

#include "audio/keyer_playback.h"
#include "comm/radio_command.h"
#include "gui/app/app_state.h"
#include "gui/app/language/language_config.h"

#include <chrono>
#include <functional>
#include <optional>
#include <string_view>

namespace tavirex {

// While the loop runs, a frame at least this often times its phases.
inline constexpr milliseconds kKeyerRepaintDelay{50};
// A transmit phase this far past its length (frames stalled) is ended first thing in the next frame.
inline constexpr Duration kKeyerOverrunLimit = std::chrono::seconds(1);
// How long a transmit phase waits for the link to report its PTT on written to the radio; a link that says
// nothing by then (its port gone) has not keyed the transmitter, and the loop stops.
inline constexpr Duration kKeyerKeyWait = std::chrono::seconds(2);
// From the link's report of the PTT written to the sound's start: the frame still crosses the serial line
// (8 bytes take 17 ms at 4800 baud) and the transmitter switches over.
inline constexpr Duration kKeyerSoundLead = std::chrono::milliseconds(30);
// While a key waits for the link, frames come this often, so the sound starts on time.
inline constexpr milliseconds kKeyerKeyPoll{5};
// The reason shown when the link never reported the key written (the key of its translation).
inline constexpr std::string_view kKeyNotWrittenKey = "msg_keyer_key_not_written";

// The radio as the loop sees it: the PTT and DATA flags it shares with the operator's controls, the
// local-change stamp, and the way to the radio.
struct KeyerRadio {
    bool& ptt;
    bool& is_data_mode;
    Instant& last_local_change;
    // Queues a command for the radio; empty while no link can take one (then nothing is sent).
    std::function<void(const RadioCommand&)> send;
};

struct KeyerStep {
    KeyerRadio radio;
    KeyerSoundSource& sound;
    const LanguageConfig& language;
    Instant now;
    // When the link last reported a PTT on written to the radio, while the radio stays keyed by it.
    std::optional<Instant> key_written;
};

// A slot's length in seconds as a phase length, within the keyer's bounds.
Duration keyer_phase_length(float seconds, float fallback);

// The start button: the next step begins the first transmit phase.
void start_keyer_loop(KeyerState& keyer);

// One step of a running loop (nothing when it is stopped); true when the keyer's sound card failed in it
// (none to open, or gone while the loop ran): the loop is stopped and the reason is in `keyer_error`.
// A phase keyed through a link plays its sound kKeyerSoundLead after the link reports the PTT written (the
// DATA on went before it); without a link at once. A phase with a sound counts its length from the sound's
// start, one without from the key.
bool run_keyer_step(KeyerState& keyer, const KeyerStep& step);

// Stops the loop and the sound, clears PTT and DATA, and sends both off when a link can take them.
void stop_keyer(KeyerState& keyer, const KeyerRadio& radio, Instant now);

// Ends a transmit phase that has overrun its length by more than kKeyerOverrunLimit (PTT off, the wait
// begins); true when it did.
bool end_overrun_transmission(KeyerState& keyer, const KeyerRadio& radio, Instant now);

// What the keyer window shows of a running phase: the seconds left and the part gone by (0 to 1).
struct KeyerProgress {
    float remaining_seconds = 0;
    float fraction = 0;
};
// While the key waits for the link, nothing has gone by.
KeyerProgress keyer_progress(const KeyerState& keyer, Instant now);

// A transmit phase runs (keyed, or waiting for the key): the keyer's sound, not the microphone, goes out.
bool keyer_transmitting(const KeyerState& keyer);

} // namespace tavirex
