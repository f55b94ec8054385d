#include "gui/app/state_push.h"

namespace tavirex {

std::vector<RadioCommand> full_state_push(const AppState& s) {
    using K = RadioCommandKind;
    return {
        make_byte_command(K::SelectVfo, 0),
        make_frequency_command(s.frequency_a),
        make_mode_command(s.filter_a, s.mode_a),
        make_flag_command(K::SetDataMode, s.is_data_mode_a),
        make_byte_command(K::SelectVfo, 1),
        make_frequency_command(s.frequency_b),
        make_mode_command(s.filter_b, s.mode_b),
        make_flag_command(K::SetDataMode, s.is_data_mode_b),
        make_byte_command(K::SelectVfo, s.active_vfo),
        make_flag_command(K::SetSplit, s.split_active),
        make_byte_command(K::SetAfGain, s.af_gain),
        make_byte_command(K::SetRfGain, s.rf_gain),
        make_byte_command(K::SetSquelch, s.squelch),
        make_byte_command(K::SetMicGain, s.mic_gain),
        make_byte_command(K::SetRfPower, s.rf_power),
        make_byte_command(K::SetCompLevel, s.comp_level),
        make_byte_command(K::SetMonitorLevel, s.monitor_level),
        make_byte_command(K::SetPreamp, s.preamp),
        make_byte_command(K::SetAttenuator, s.attenuator ? 1 : 0),
        make_byte_command(K::SetAgc, s.agc),
        make_flag_command(K::SetTuner, s.tuner),
        make_flag_command(K::SetNoiseBlanker, s.noise_blanker),
        make_flag_command(K::SetNoiseReduction, s.noise_reduction),
        make_byte_command(K::SetNoiseBlankerLevel, s.noise_blanker_level),
        make_byte_command(K::SetNoiseReductionLevel, s.noise_reduction_level),
        make_flag_command(K::SetScopeEnabled, s.scope.scope_enabled),
        make_scope_span_command(s.scope.scope_span),
        make_byte_command(K::SetUsbRxLevel, s.usb_rx_level),
        make_byte_command(K::SetUsbTxLevel, s.usb_tx_level),
        // Connecting never transmits: the synchronisation clears ptt before the push.
        make_flag_command(K::SetPtt, s.ptt),
    };
}

} // namespace tavirex
