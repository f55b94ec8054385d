#include "comm/civ_parameters.h"

#include "comm/civ_codec.h"

#include <algorithm>
#include <array>

namespace tavirex {
namespace {

using K = RadioCommandKind;
using E = RadioEventKind;
using V = CivValue;
using Bytes = std::span<const std::uint8_t>;

constexpr std::uint8_t kAttenuatorCommand = 0x11;
constexpr std::uint8_t kLevelCommand = 0x14;
constexpr std::uint8_t kFunctionCommand = 0x16;
constexpr std::uint8_t kExtendedCommand = 0x1A;
constexpr std::uint8_t kTransmitCommand = 0x1C;
constexpr std::uint8_t kUsbLevelSub = 0x05;
constexpr std::uint8_t kAttenuatorOn = 0x20;

constexpr CivParameter level(K command, E event, std::uint8_t sub) {
    return {command, event, kLevelCommand, sub, std::nullopt, V::Level};
}
constexpr CivParameter usb_level(K command, E event, std::uint8_t item) {
    return {command, event, kExtendedCommand, kUsbLevelSub, item, V::Level};
}
constexpr CivParameter function(K command, E event, std::uint8_t sub, V value, std::uint8_t min,
                                std::uint8_t max) {
    return {command, event, kFunctionCommand, sub, std::nullopt, value, min, max};
}

constexpr std::array<CivParameter, 17> kParameters{{
    level(K::SetAfGain, E::AfGain, 0x01),
    level(K::SetRfGain, E::RfGain, 0x02),
    level(K::SetSquelch, E::Squelch, 0x03),
    level(K::SetNoiseReductionLevel, E::NoiseReductionLevel, 0x06),
    level(K::SetRfPower, E::RfPower, 0x0A),
    level(K::SetMicGain, E::MicGain, 0x0B),
    level(K::SetCompLevel, E::CompLevel, 0x0E),
    level(K::SetNoiseBlankerLevel, E::NoiseBlankerLevel, 0x12),
    level(K::SetMonitorLevel, E::MonitorLevel, 0x15),
    usb_level(K::SetUsbRxLevel, E::UsbRxLevel, 0x60),
    usb_level(K::SetUsbTxLevel, E::UsbTxLevel, 0x65),
    // The preamplifier's two stages and the AGC's three speeds, as the reception window offers them.
    function(K::SetPreamp, E::Preamp, 0x02, V::Byte, 0, 2),
    function(K::SetAgc, E::Agc, 0x12, V::Byte, 1, 3),
    function(K::SetNoiseBlanker, E::NoiseBlanker, 0x22, V::Switch, 0, 1),
    function(K::SetNoiseReduction, E::NoiseReduction, 0x40, V::Switch, 0, 1),
    {K::SetAttenuator, E::Attenuator, kAttenuatorCommand, std::nullopt, std::nullopt, V::Attenuator, 0, 1},
    // The antenna tuner off or on (a tuning start, 02, is not what the switch sends).
    {K::SetTuner, E::Tuner, kTransmitCommand, 0x01, std::nullopt, V::Switch, 0, 1},
}};

template <class Match> const CivParameter* find(Match match) {
    const auto it = std::find_if(kParameters.begin(), kParameters.end(), match);
    return it == kParameters.end() ? nullptr : &*it;
}

bool is_on_off(V value) {
    return value == V::Switch || value == V::Attenuator;
}

} // namespace

std::span<const CivParameter> civ_parameters() {
    return kParameters;
}

const CivParameter* parameter_for_command(RadioCommandKind kind) {
    return find([kind](const CivParameter& p) { return p.command == kind; });
}

const CivParameter* parameter_for_event(RadioEventKind kind) {
    return find([kind](const CivParameter& p) { return p.event == kind; });
}

std::optional<AddressedParameter> addressed_parameter(std::uint8_t civ_command, Bytes data) {
    for (const CivParameter& p : kParameters) {
        if (p.civ_command != civ_command) continue;
        std::size_t offset = 0;
        if (p.sub) {
            if (data.empty() || data[0] != *p.sub) continue;
            offset = 1;
        }
        if (p.item) {
            if (data.size() < offset + 2 || data[offset] != 0x00 || data[offset + 1] != *p.item) continue;
            offset += 2;
        }
        return AddressedParameter{&p, data.subspan(offset)};
    }
    return std::nullopt;
}

std::vector<std::uint8_t> parameter_address_data(const CivParameter& parameter) {
    if (!parameter.item) return {};
    return {0x00, *parameter.item};
}

std::vector<std::uint8_t> parameter_data(const CivParameter& parameter, std::uint8_t value) {
    std::vector<std::uint8_t> out = parameter_address_data(parameter);
    switch (parameter.value) {
    case V::Level: {
        const auto field = level_to_bcd(value);
        out.insert(out.end(), field.begin(), field.end());
        break;
    }
    case V::Byte:
        out.push_back(value);
        break;
    case V::Switch:
        out.push_back(value != 0 ? 0x01 : 0x00);
        break;
    case V::Attenuator:
        out.push_back(static_cast<std::uint8_t>(value << 5));
        break;
    }
    return out;
}

std::size_t parameter_value_length(const CivParameter& parameter) {
    return parameter.value == V::Level ? 2 : 1;
}

std::optional<std::uint8_t> parameter_reading(const CivParameter& parameter, Bytes value) {
    // A level of the extended command always comes as its two-byte field.
    const std::size_t least = parameter.item ? 2 : 1;
    if (value.size() < least) return std::nullopt;
    switch (parameter.value) {
    case V::Level:
        return bcd_to_level(value);
    case V::Byte:
        return value[0];
    case V::Switch:
        return value[0] == 0x01 ? 1 : 0;
    case V::Attenuator:
        return value[0] == kAttenuatorOn ? 1 : 0;
    }
    return std::nullopt;
}

std::optional<std::uint8_t> parameter_setting(const CivParameter& parameter, Bytes value) {
    if (value.size() != parameter_value_length(parameter)) return std::nullopt;
    switch (parameter.value) {
    case V::Level:
        // A BCD value above 255 is taken as 255, as a slider's end.
        return bcd_to_level(value);
    case V::Byte:
    case V::Switch:
        if (value[0] < parameter.min || value[0] > parameter.max) return std::nullopt;
        return value[0];
    case V::Attenuator:
        if (value[0] != 0x00 && value[0] != kAttenuatorOn) return std::nullopt;
        return value[0] == kAttenuatorOn ? 1 : 0;
    }
    return std::nullopt;
}

RadioEvent parameter_event(const CivParameter& parameter, std::uint8_t value) {
    if (is_on_off(parameter.value)) return on_off_event(parameter.event, value != 0);
    return value_event(parameter.event, value);
}

std::uint8_t parameter_event_value(const CivParameter& parameter, const RadioEvent& event) {
    if (is_on_off(parameter.value)) return event.on ? 1 : 0;
    return event.value;
}

RadioCommand parameter_command(const CivParameter& parameter, std::uint8_t value) {
    if (parameter.value == V::Switch) return make_flag_command(parameter.command, value != 0);
    return make_byte_command(parameter.command, value);
}

std::uint8_t parameter_command_value(const CivParameter& parameter, const RadioCommand& command) {
    switch (parameter.value) {
    case V::Switch:
        return command.flag() ? 1 : 0;
    case V::Attenuator:
        return command.first != 0 ? 1 : 0;
    default:
        return command.first;
    }
}

} // namespace tavirex
