/*
 * Ties each radio parameter's event to the RadioState member that holds it, through a table of
 * member pointers. Reads and writes go through a row of that table, so levels and switches are
 * both handled as one byte. The push walks the model's own parameter list and uses the same rows
 * to find the values to send.
 */
#include "gui/app/radio_fields.h"

#include "comm/civ_parameters.h"

#include <algorithm>
#include <array>

namespace tavirex {
namespace {

using E = RadioEventKind;

RadioField level(E event, std::uint8_t RadioState::*field) {
    return {event, field, nullptr};
}
RadioField flag(E event, bool RadioState::*field) {
    return {event, nullptr, field};
}

// Each row sets exactly one of the two pointers. The size must match the rows: a surplus element
// would have both pointers null, and reading it would dereference a null level.
const std::array<RadioField, 17> kFields{{
    level(E::AfGain, &RadioState::af_gain),
    level(E::RfGain, &RadioState::rf_gain),
    level(E::Squelch, &RadioState::squelch),
    level(E::RfPower, &RadioState::rf_power),
    level(E::MicGain, &RadioState::mic_gain),
    level(E::CompLevel, &RadioState::comp_level),
    level(E::MonitorLevel, &RadioState::monitor_level),
    level(E::Preamp, &RadioState::preamp),
    flag(E::Attenuator, &RadioState::attenuator),
    level(E::Agc, &RadioState::agc),
    flag(E::Tuner, &RadioState::tuner),
    level(E::UsbRxLevel, &RadioState::usb_rx_level),
    level(E::UsbTxLevel, &RadioState::usb_tx_level),
    flag(E::NoiseBlanker, &RadioState::noise_blanker),
    flag(E::NoiseReduction, &RadioState::noise_reduction),
    level(E::NoiseBlankerLevel, &RadioState::noise_blanker_level),
    level(E::NoiseReductionLevel, &RadioState::noise_reduction_level),
}};

} // namespace

std::span<const RadioField> radio_fields() {
    return kFields;
}

const RadioField* radio_field_for_event(RadioEventKind kind) {
    const auto it =
        std::find_if(kFields.begin(), kFields.end(), [kind](const RadioField& f) { return f.event == kind; });
    return it == kFields.end() ? nullptr : &*it;
}

std::uint8_t radio_field_value(const RadioState& radio, const RadioField& field) {
    if (field.flag) return radio.*field.flag ? 1 : 0;
    return radio.*field.level;
}

bool store_radio_field(RadioState& radio, const RadioField& field, std::uint8_t value) {
    if (radio_field_value(radio, field) == value) return false;
    if (field.flag)
        radio.*field.flag = value != 0;
    else
        radio.*field.level = value;
    return true;
}

std::vector<RadioCommand> parameter_push(const RadioState& radio, RadioModel model) {
    std::vector<RadioCommand> out;
    // A parameter without a row is skipped. The limit can depend on the active frequency, so only
    // the sent value is capped: a stored 255 under a maximum of 100 goes out as 100 and stays 255
    // in the state.
    for (const CivParameter& p : civ_parameters(model))
        if (const RadioField* field = radio_field_for_event(p.event))
            out.push_back(parameter_command(
                p, std::min(radio_field_value(radio, *field), parameter_max(p, model, radio.active().hz))));
    return out;
}

} // namespace tavirex
