#include "gui/app/state_push.h"

namespace tavirex {

std::vector<RadioCommand> full_state_push(const AppState& s) {
    using K = RadioCommandKind;
    return {
        make_byte_command(K::SelectVfo, 0),
        make_frequency_command(s.radio.vfos[0].hz),
        make_mode_command(s.radio.vfos[0].filter, s.radio.vfos[0].mode),
        make_flag_command(K::SetDataMode, s.radio.vfos[0].data),
        make_byte_command(K::SelectVfo, 1),
        make_frequency_command(s.radio.vfos[1].hz),
        make_mode_command(s.radio.vfos[1].filter, s.radio.vfos[1].mode),
        make_flag_command(K::SetDataMode, s.radio.vfos[1].data),
        make_byte_command(K::SelectVfo, s.radio.active_vfo),
        make_flag_command(K::SetSplit, s.radio.split_active),
        make_byte_command(K::SetAfGain, s.radio.af_gain),
        make_byte_command(K::SetRfGain, s.radio.rf_gain),
        make_byte_command(K::SetSquelch, s.radio.squelch),
        make_byte_command(K::SetMicGain, s.radio.mic_gain),
        make_byte_command(K::SetRfPower, s.radio.rf_power),
        make_byte_command(K::SetCompLevel, s.radio.comp_level),
        make_byte_command(K::SetMonitorLevel, s.radio.monitor_level),
        make_byte_command(K::SetPreamp, s.radio.preamp),
        make_byte_command(K::SetAttenuator, s.radio.attenuator ? 1 : 0),
        make_byte_command(K::SetAgc, s.radio.agc),
        make_flag_command(K::SetTuner, s.radio.tuner),
        make_flag_command(K::SetNoiseBlanker, s.radio.noise_blanker),
        make_flag_command(K::SetNoiseReduction, s.radio.noise_reduction),
        make_byte_command(K::SetNoiseBlankerLevel, s.radio.noise_blanker_level),
        make_byte_command(K::SetNoiseReductionLevel, s.radio.noise_reduction_level),
        make_flag_command(K::SetScopeEnabled, s.scope.enabled),
        make_scope_span_command(s.scope.span),
        make_byte_command(K::SetUsbRxLevel, s.radio.usb_rx_level),
        make_byte_command(K::SetUsbTxLevel, s.radio.usb_tx_level),
        // Connecting never transmits: the synchronisation clears ptt before the push.
        make_flag_command(K::SetPtt, s.radio.ptt),
    };
}

} // namespace tavirex
