/*
 * Ties each slider to a radio command, and from that command finds both the slider's level in the
 * radio state and whether the driven model has it. apply_gain_change expects the new level to be
 * in the state already, since it reads the value to send from there.
 */
#include "gui/app/gain_sliders.h"

#include "comm/civ_parameters.h"
#include "gui/app/command_send.h"
#include "gui/app/radio_fields.h"
#include "gui/app/settings/persist_settings.h"

namespace tavirex {

using K = RadioCommandKind;

const std::array<GainSlider, 11> kGainSliders{{
    {"slider_af_gain", K::SetAfGain, GainSide::Receive},
    {"slider_rf_gain", K::SetRfGain, GainSide::Receive},
    {"slider_squelch", K::SetSquelch, GainSide::Receive},
    {"slider_nb", K::SetNoiseBlankerLevel, GainSide::Receive},
    {"slider_nr", K::SetNoiseReductionLevel, GainSide::Receive},
    {"slider_microphone", K::SetMicGain, GainSide::Receive},
    {"slider_compressor", K::SetCompLevel, GainSide::Receive},
    {"slider_monitor", K::SetMonitorLevel, GainSide::Receive},
    {"slider_rf_power", K::SetRfPower, GainSide::Transmit},
    {"slider_usb_rx_volume", K::SetUsbRxLevel, GainSide::Receive},
    {"slider_usb_tx_modulation", K::SetUsbTxLevel, GainSide::Transmit},
}};

std::uint8_t& gain_level(RadioState& radio, const GainSlider& slider) {
    // Every slider's command is a level row of the parameter table with a field of its own.
    const CivParameterRow* row = parameter_row_for_command(slider.command);
    // The command leads to its row, the row's event to the field, and the field's member pointer
    // to the byte itself, so writing through the returned reference changes the radio state.
    return radio.*radio_field_for_event(row->event)->level;
}

bool gain_available(const AppState& state, const GainSlider& slider) {
    return model_has(driven_model(state), slider.command);
}

void apply_gain_change(AppState& state, const GainSlider& slider) {
    stamp_local_change(state);
    if (state.link.connected && gain_available(state, slider))
        send_command(state, make_byte_command(slider.command, gain_level(state.radio, slider)));
    // Reached with no link or an unavailable parameter too, so the level is saved even when
    // nothing was sent.
    persist_settings(state);
}

} // namespace tavirex
