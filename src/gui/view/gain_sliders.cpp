/*
 * Ties each gain slider to the state field it edits, the radio command that transmits it and its
 * colour, so one function can serve every slider.
 */
#include "gui/view/gain_sliders.h"

#include "gui/app/command_send.h"
#include "gui/app/settings/persist_settings.h"

namespace tavirex {

const std::array<GainSlider, 11> kGainSliders{{
    {"slider_af_gain", &AppState::af_gain, RadioCommandKind::SetAfGain, kGainBlue},
    {"slider_rf_gain", &AppState::rf_gain, RadioCommandKind::SetRfGain, kGainBlue},
    {"slider_squelch", &AppState::squelch, RadioCommandKind::SetSquelch, kGainBlue},
    {"slider_nb", &AppState::noise_blanker_level, RadioCommandKind::SetNoiseBlankerLevel, kGainBlue},
    {"slider_nr", &AppState::noise_reduction_level, RadioCommandKind::SetNoiseReductionLevel, kGainBlue},
    {"slider_microphone", &AppState::mic_gain, RadioCommandKind::SetMicGain, kGainBlue},
    {"slider_compressor", &AppState::comp_level, RadioCommandKind::SetCompLevel, kGainBlue},
    {"slider_monitor", &AppState::monitor_level, RadioCommandKind::SetMonitorLevel, kGainBlue},
    {"slider_rf_power", &AppState::rf_power, RadioCommandKind::SetRfPower, kGainRed},
    {"slider_usb_rx_volume", &AppState::usb_rx_level, RadioCommandKind::SetUsbRxLevel, kGainBlue},
    {"slider_usb_tx_modulation", &AppState::usb_tx_level, RadioCommandKind::SetUsbTxLevel, kGainRed},
}};

// Call it after the slider has written its new value: the level is read back from the state
// through the row's member pointer. Sending needs only a connection, not synchronisation, and the
// setting is persisted even when offline, so a change made without a radio is kept.
void apply_gain_change(AppState& state, const GainSlider& slider) {
    stamp_local_change(state);
    if (state.connected) send_command(state, make_byte_command(slider.command, state.*slider.level));
    persist_settings(state);
}

} // namespace tavirex
