/*
 * Applies the operator's reception choices, mostly through two helpers that take a reference into
 * the radio state and the matching command kind. One helper inverts a switch, the other stores a
 * chosen byte. The filter takes its own path because its command also carries the mode.
 */
#include "gui/app/reception_actions.h"

#include "comm/radio_command.h"
#include "gui/app/command_send.h"

namespace tavirex {
namespace {

using K = RadioCommandKind;

void toggle_and_send(AppState& state, bool& flag, RadioCommandKind kind) {
    stamp_local_change(state);
    flag = !flag;
    // Sent after the inversion, so the command carries the new position: a switch that was off
    // sends true.
    send_if_synced(state, make_flag_command(kind, flag));
}

void choose_and_send(AppState& state, std::uint8_t& field, std::uint8_t value, RadioCommandKind kind) {
    stamp_local_change(state);
    field = value;
    send_if_synced(state, make_byte_command(kind, value));
}

} // namespace

void choose_filter(AppState& state, std::uint8_t filter) {
    stamp_local_change(state);
    Vfo& vfo = state.radio.active();
    vfo.filter = filter;
    // Going from filter 1 to 2 in USB sends USB with filter 2, then the unchanged data flag.
    send_if_synced(state, make_mode_command(filter, vfo.mode));
    send_if_synced(state, make_flag_command(K::SetDataMode, vfo.data));
}

void choose_preamp(AppState& state, std::uint8_t preamp) {
    choose_and_send(state, state.radio.preamp, preamp, K::SetPreamp);
}

void choose_agc(AppState& state, std::uint8_t agc) {
    choose_and_send(state, state.radio.agc, agc, K::SetAgc);
}

void toggle_noise_blanker(AppState& state) {
    toggle_and_send(state, state.radio.noise_blanker, K::SetNoiseBlanker);
}

void toggle_noise_reduction(AppState& state) {
    toggle_and_send(state, state.radio.noise_reduction, K::SetNoiseReduction);
}

void toggle_attenuator(AppState& state) {
    toggle_and_send(state, state.radio.attenuator, K::SetAttenuator);
}

void toggle_tuner(AppState& state) {
    toggle_and_send(state, state.radio.tuner, K::SetTuner);
}

void toggle_gains_window(AppState& state) {
    state.settings.shown[Window::Gains] = !state.settings.shown[Window::Gains];
}

} // namespace tavirex
