#include "gui/app/gain_sliders.h"

#include "gui/app/command_send.h"
#include "gui/app/settings/persist_settings.h"

namespace tavirex {

const std::array<GainSlider, 11> kGainSliders{{
    {"slider_af_gain", &RadioState::af_gain, RadioCommandKind::SetAfGain, GainSide::Receive},
    {"slider_rf_gain", &RadioState::rf_gain, RadioCommandKind::SetRfGain, GainSide::Receive},
    {"slider_squelch", &RadioState::squelch, RadioCommandKind::SetSquelch, GainSide::Receive},
    {"slider_nb", &RadioState::noise_blanker_level, RadioCommandKind::SetNoiseBlankerLevel,
     GainSide::Receive},
    {"slider_nr", &RadioState::noise_reduction_level, RadioCommandKind::SetNoiseReductionLevel,
     GainSide::Receive},
    {"slider_microphone", &RadioState::mic_gain, RadioCommandKind::SetMicGain, GainSide::Receive},
    {"slider_compressor", &RadioState::comp_level, RadioCommandKind::SetCompLevel, GainSide::Receive},
    {"slider_monitor", &RadioState::monitor_level, RadioCommandKind::SetMonitorLevel, GainSide::Receive},
    {"slider_rf_power", &RadioState::rf_power, RadioCommandKind::SetRfPower, GainSide::Transmit},
    {"slider_usb_rx_volume", &RadioState::usb_rx_level, RadioCommandKind::SetUsbRxLevel, GainSide::Receive},
    {"slider_usb_tx_modulation", &RadioState::usb_tx_level, RadioCommandKind::SetUsbTxLevel,
     GainSide::Transmit},
}};

void apply_gain_change(AppState& state, const GainSlider& slider) {
    stamp_local_change(state);
    if (state.link.connected)
        send_command(state, make_byte_command(slider.command, state.radio.*slider.level));
    persist_settings_soon(state); // one save a second while the slider moves, the last when let go
}

} // namespace tavirex
