/*
 * Carries out the reception controls: each radio setting is stamped as a local change, written to
 * the state, then offered to the radio through send_if_synced. The state changes whether or not a
 * command goes out.
 */
#include "gui/view/reception_actions.h"

#include "comm/radio_command.h"
#include "gui/app/command_send.h"

namespace tavirex {
namespace {

using K = RadioCommandKind;

// The flag is a reference into the state, so the command built after the flip carries the new
// value.
void toggle_and_send(AppState& state, bool& flag, RadioCommandKind kind) {
    stamp_local_change(state);
    flag = !flag;
    send_if_synced(state, make_flag_command(kind, flag));
}

void choose_and_send(AppState& state, std::uint8_t& field, std::uint8_t value, RadioCommandKind kind) {
    stamp_local_change(state);
    field = value;
    send_if_synced(state, make_byte_command(kind, value));
}

} // namespace

// The filter is also remembered for the active VFO. Its command carries filter and mode together,
// so the current mode goes along unchanged, followed by the data flag.
void choose_filter(AppState& state, std::uint8_t filter) {
    stamp_local_change(state);
    state.filter = filter;
    (state.active_vfo != 0 ? state.filter_b : state.filter_a) = filter;
    send_if_synced(state, make_mode_command(filter, state.mode));
    send_if_synced(state, make_flag_command(K::SetDataMode, state.is_data_mode));
}

void choose_preamp(AppState& state, std::uint8_t preamp) {
    choose_and_send(state, state.preamp, preamp, K::SetPreamp);
}

void choose_agc(AppState& state, std::uint8_t agc) {
    choose_and_send(state, state.agc, agc, K::SetAgc);
}

void toggle_noise_blanker(AppState& state) {
    toggle_and_send(state, state.noise_blanker, K::SetNoiseBlanker);
}

void toggle_noise_reduction(AppState& state) {
    toggle_and_send(state, state.noise_reduction, K::SetNoiseReduction);
}

void toggle_attenuator(AppState& state) {
    toggle_and_send(state, state.attenuator, K::SetAttenuator);
}

void toggle_tuner(AppState& state) {
    toggle_and_send(state, state.tuner, K::SetTuner);
}

// Purely local: nothing is stamped or sent.
void toggle_gains_window(AppState& state) {
    state.show_gains_window = !state.show_gains_window;
}

} // namespace tavirex
