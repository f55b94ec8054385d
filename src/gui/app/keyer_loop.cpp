#include "gui/app/keyer_loop.h"

#include "gui/app/notice_text.h"
#include "gui/app/settings/keyer_slot.h"

#include <algorithm>
#include <fmt/format.h>

namespace tavirex {
namespace {

void stamp(const KeyerRadio& radio, Instant now) {
    radio.last_local_change = std::max(radio.last_local_change, now);
}

void send(const KeyerRadio& radio, RadioCommandKind kind, bool on) {
    if (radio.send) radio.send(make_flag_command(kind, on));
}

const KeyerSlot& current_slot(const KeyerState& keyer) {
    return keyer.slots[std::min(keyer.current_slot, kKeyerSlotCount - 1)];
}

bool blank(std::string_view text) {
    return text.find_first_not_of(" \t\r\n\f\v") == std::string_view::npos;
}

std::string_view failure_key(KeyerSoundFailure failure) {
    switch (failure) {
    case KeyerSoundFailure::SoundCard:
        return "status_error_soundcard_init";
    case KeyerSoundFailure::File:
        return "status_error_audio_not_found";
    case KeyerSoundFailure::Decode:
        break;
    }
    return "status_error_mp3_decode";
}

// The sound cannot play: nothing is keyed, the loop stops and the window shows why. A first phase stops
// without a command (nothing was keyed yet); a later one stops as the stop button does, taking DATA off.
// True: the sound card failed.
bool refuse_transmission(KeyerState& keyer, const KeyerStep& step, const KeyerSoundError& error) {
    keyer.keyer_error = fmt::format("{}: {}", tr(step.language, failure_key(error.failure)),
                                    notice_text(step.language, error.text));
    if (keyer.phase != KeyerPhase::Starting) {
        stop_keyer(keyer, step.radio, step.now);
    } else {
        keyer.loop_running = false;
        keyer.playback.reset();
    }
    return error.failure == KeyerSoundFailure::SoundCard;
}

// The keyer's card (or the whole sound server) went away while the loop ran: stopped as by the stop button
// (PTT off, then DATA off).
bool lose_sound_card(KeyerState& keyer, const KeyerStep& step) {
    if (keyer.playback && keyer.playback->server_lost())
        keyer.keyer_error = std::string(tr(step.language, "status_keyer_sound_server_lost"));
    else
        keyer.keyer_error = fmt::format("{}: {}", tr(step.language, "status_error_soundcard_init"),
                                        notice_text(step.language, kOutputDeviceLost));
    stop_keyer(keyer, step.radio, step.now);
    return true;
}

void key(const KeyerStep& step, bool datamode) {
    // DATA always goes before PTT, so the radio transmits the USB audio from the first moment.
    if (datamode) {
        step.radio.is_data_mode = true;
        stamp(step.radio, step.now);
        if (step.radio.send) step.radio.send(make_keyer_data_command());
    }
    step.radio.ptt = true;
    stamp(step.radio, step.now);
    if (step.radio.send) step.radio.send(make_window_ptt_command(true));
}

// The key is down: the sound starts, and a phase with a sound runs from it, so a phase as long as the
// message (the duration button's) holds it whole. True: the sound card failed.
bool start_sound(KeyerState& keyer, const KeyerStep& step) {
    keyer.key_requested.reset();
    keyer.key_confirmed = false;
    if (!keyer.playback) return false;
    keyer.playback->play_at_most(keyer.phase_length);
    if (Status started = keyer.playback->start(); !started) {
        keyer.keyer_error = fmt::format("{}: {}", tr(step.language, "status_error_soundcard_init"),
                                        notice_text(step.language, started.error()));
        stop_keyer(keyer, step.radio, step.now);
        return true;
    }
    keyer.phase_started = step.now;
    return false;
}

// Everything that can fail is tried first; then the key goes down, and the sound starts once the
// transmitter is keyed, so the message's start goes out on the air. True: the sound card failed.
bool begin_transmission(KeyerState& keyer, const KeyerStep& step) {
    const KeyerSlot& slot = current_slot(keyer);
    std::shared_ptr<KeyerPlayback> playback;
    if (!blank(slot.mp3path)) {
        PreparedSound prepared = step.sound.prepare(slot.mp3path, keyer.keyer_chosen_device);
        if (const auto* error = std::get_if<KeyerSoundError>(&prepared))
            return refuse_transmission(keyer, step, *error);
        playback = std::get<std::shared_ptr<KeyerPlayback>>(std::move(prepared));
        // A card the loop's first sound found and that is gone now: no falling back to another one mid-loop.
        if (keyer.loop_on_chosen_card.value_or(false) && !playback->on_chosen_card())
            return lose_sound_card(keyer, step);
        if (!keyer.loop_on_chosen_card) keyer.loop_on_chosen_card = playback->on_chosen_card();
        keyer.keyer_error.reset();
    }
    keyer.phase_length = keyer_phase_length(slot.duration, default_keyer_slot(0).duration);
    keyer.phase = KeyerPhase::Transmitting;
    keyer.phase_started = step.now;
    key(step, slot.datamode);
    keyer.playback = std::move(playback);
    // Through a link the radio is keyed only once the link has written the PTT on.
    if (step.radio.send) {
        keyer.key_requested = step.now;
        return false;
    }
    return start_sound(keyer, step);
}

// A phase whose key the link has not reported written yet. Once it has, the phase runs from that instant and
// the sound starts kKeyerSoundLead later; a link that stays silent for kKeyerKeyWait stops the loop with the
// reason. True: the sound card failed.
bool await_key(KeyerState& keyer, const KeyerStep& step) {
    // A report older than the request is of an earlier key (the frame takes the link's reports before it
    // asks, so a report of this key comes later, or at the same instant on a hand-moved clock).
    if (!keyer.key_confirmed && step.key_written && *step.key_written >= *keyer.key_requested) {
        keyer.key_confirmed = true;
        keyer.phase_started = *step.key_written;
    }
    if (keyer.key_confirmed) {
        if (step.now < keyer.phase_started + kKeyerSoundLead) return false;
        return start_sound(keyer, step);
    }
    if (step.now - *keyer.key_requested < kKeyerKeyWait) return false;
    keyer.keyer_error = std::string(tr(step.language, kKeyNotWrittenKey));
    stop_keyer(keyer, step.radio, step.now);
    return false;
}

// PTT off and the wait begins; DATA stays as it is.
void end_transmission(KeyerState& keyer, const KeyerRadio& radio, Instant now) {
    keyer.playback.reset();
    keyer.key_requested.reset();
    keyer.key_confirmed = false;
    keyer.phase_length = keyer_phase_length(current_slot(keyer).interval, default_keyer_slot(0).interval);
    keyer.phase = KeyerPhase::Waiting;
    keyer.phase_started = now;
    radio.ptt = false;
    stamp(radio, now);
    send(radio, RadioCommandKind::SetPtt, false);
}

Duration elapsed_in_phase(const KeyerState& keyer, Instant now) {
    return now > keyer.phase_started ? now - keyer.phase_started : Duration::zero();
}


} // namespace

Duration keyer_phase_length(float seconds, float fallback) {
    const std::chrono::duration<double> length(clamp_keyer_seconds(seconds, fallback));
    return std::chrono::duration_cast<Duration>(length);
}

void start_keyer_loop(KeyerState& keyer) {
    keyer.loop_running = true;
    keyer.phase = KeyerPhase::Starting;
    keyer.loop_on_chosen_card.reset();
    keyer.key_requested.reset();
    keyer.key_confirmed = false;
}

bool run_keyer_step(KeyerState& keyer, const KeyerStep& step) {
    if (!keyer.loop_running) return false;
    switch (keyer.phase) {
    case KeyerPhase::Starting:
        return begin_transmission(keyer, step);
    case KeyerPhase::Transmitting:
        if (keyer.playback && keyer.playback->lost()) return lose_sound_card(keyer, step);
        if (!step.radio.ptt) {
            stop_keyer(keyer, step.radio, step.now); // the operator released PTT
            return false;
        }
        if (keyer.key_requested) return await_key(keyer, step);
        if (elapsed_in_phase(keyer, step.now) >= keyer.phase_length)
            end_transmission(keyer, step.radio, step.now);
        return false;
    case KeyerPhase::Waiting:
        if (step.radio.ptt) {
            stop_keyer(keyer, step.radio, step.now); // the operator keyed
            return false;
        }
        if (elapsed_in_phase(keyer, step.now) >= keyer.phase_length) return begin_transmission(keyer, step);
        return false;
    }
    return false;
}

void stop_keyer(KeyerState& keyer, const KeyerRadio& radio, Instant now) {
    keyer.loop_running = false;
    keyer.phase = KeyerPhase::Starting;
    keyer.playback.reset();
    keyer.key_requested.reset();
    keyer.key_confirmed = false;
    radio.is_data_mode = false;
    radio.ptt = false;
    stamp(radio, now);
    send(radio, RadioCommandKind::SetPtt, false);
    send(radio, RadioCommandKind::SetDataMode, false);
}

bool end_overrun_transmission(KeyerState& keyer, const KeyerRadio& radio, Instant now) {
    // A key still waiting for the link has its own bound.
    if (!keyer.loop_running || keyer.phase != KeyerPhase::Transmitting || keyer.key_requested) return false;
    if (elapsed_in_phase(keyer, now) <= keyer.phase_length + kKeyerOverrunLimit) return false;
    end_transmission(keyer, radio, now);
    return true;
}

KeyerProgress keyer_progress(const KeyerState& keyer, Instant now) {
    if (keyer.key_requested && !keyer.key_confirmed)
        return {std::chrono::duration<float>(keyer.phase_length).count(), 0.0f};
    const float elapsed = std::chrono::duration<float>(elapsed_in_phase(keyer, now)).count();
    const float length = std::chrono::duration<float>(keyer.phase_length).count();
    return {std::max(0.0f, length - elapsed), length > 0 ? std::min(1.0f, elapsed / length) : 1.0f};
}

bool keyer_transmitting(const KeyerState& keyer) {
    return keyer.loop_running && keyer.phase == KeyerPhase::Transmitting;
}

} // namespace tavirex
