#include "comm/cat_settings.h"

#include "comm/civ_codec.h"
#include "comm/radio_reply_frames.h"

#include <algorithm>

namespace tavirex {
namespace {

using K = RadioCommandKind;
using E = RadioEventKind;
using Bytes = std::span<const std::uint8_t>;

constexpr std::uint8_t kAttenuatorCommand = 0x11;
constexpr std::uint8_t kLevelCommand = 0x14;
constexpr std::uint8_t kMeterCommand = 0x15;
constexpr std::uint8_t kFunctionCommand = 0x16;
constexpr std::uint8_t kExtendedCommand = 0x1A;
constexpr std::uint8_t kTransmitCommand = 0x1C;
constexpr std::uint8_t kUsbLevelSub = 0x05;
constexpr std::uint8_t kTunerSub = 0x01;
constexpr std::uint8_t kAttenuatorOn = 0x20;

struct Row {
    std::uint8_t code; // sub-command (14, 16) or item (1A 05 00 xx)
    K command;
    E event;
    std::uint8_t min = 0; // switches: the values the reception window sends
    std::uint8_t max = 1;
};

constexpr std::array<Row, 9> kLevels{{{0x01, K::SetAfGain, E::AfGain},
                                      {0x02, K::SetRfGain, E::RfGain},
                                      {0x03, K::SetSquelch, E::Squelch},
                                      {0x06, K::SetNoiseReductionLevel, E::NoiseReductionLevel},
                                      {0x0A, K::SetRfPower, E::RfPower},
                                      {0x0B, K::SetMicGain, E::MicGain},
                                      {0x0E, K::SetCompLevel, E::CompLevel},
                                      {0x12, K::SetNoiseBlankerLevel, E::NoiseBlankerLevel},
                                      {0x15, K::SetMonitorLevel, E::MonitorLevel}}};
constexpr std::array<Row, 2> kUsbLevels{
    {{0x60, K::SetUsbRxLevel, E::UsbRxLevel}, {0x65, K::SetUsbTxLevel, E::UsbTxLevel}}};
constexpr std::array<Row, 4> kFunctions{{{0x02, K::SetPreamp, E::Preamp, 0, 2},
                                         {0x12, K::SetAgc, E::Agc, 1, 3},
                                         {0x22, K::SetNoiseBlanker, E::NoiseBlanker, 0, 1},
                                         {0x40, K::SetNoiseReduction, E::NoiseReduction, 0, 1}}};
constexpr std::array<std::uint8_t, 5> kMeters{0x02, 0x11, 0x12, 0x13, 0x14}; // S, power, SWR, ALC, comp

template <std::size_t N> const Row* find_row(const std::array<Row, N>& rows, std::uint8_t code) {
    const auto it = std::find_if(rows.begin(), rows.end(), [code](const Row& r) { return r.code == code; });
    return it == rows.end() ? nullptr : &*it;
}

bool is_level_kind(E kind) {
    const auto in = [kind](const auto& rows) {
        return std::any_of(rows.begin(), rows.end(), [kind](const Row& r) { return r.event == kind; });
    };
    return in(kLevels) || in(kUsbLevels) || kind == E::Preamp || kind == E::Agc;
}

bool is_switch_kind(E kind) {
    return kind == E::NoiseBlanker || kind == E::NoiseReduction || kind == E::Attenuator || kind == E::Tuner;
}

SettingAnswer refused() {
    return {};
}

SettingAnswer carried(RadioCommand command) {
    return SettingAnswer{command, std::nullopt};
}

} // namespace

bool CatSettingsMirror::mirrors(RadioEventKind kind) {
    return kind == E::Meter || is_level_kind(kind) || is_switch_kind(kind);
}

void CatSettingsMirror::apply_event(const RadioEvent& event) {
    if (event.kind == E::Meter) {
        const auto sub = static_cast<std::size_t>(event.meter);
        if (sub < meters_.size()) meters_[sub] = event.value;
        return;
    }
    const auto index = static_cast<std::size_t>(event.kind);
    if (index >= values_.size()) return;
    if (is_level_kind(event.kind)) values_[index] = event.value;
    if (is_switch_kind(event.kind)) values_[index] = event.on ? 1 : 0;
}

CivFrame CatSettingsMirror::reply(std::uint8_t command, std::uint8_t sub, Bytes data) const {
    return build_radio_frame(address_, kControllerAddress, command, sub, data);
}

std::optional<SettingAnswer> CatSettingsMirror::answer(std::uint8_t command, Bytes data) const {
    switch (command) {
    case kLevelCommand:
        return level(command, data);
    case kMeterCommand:
        return meter(data);
    case kFunctionCommand:
        return function(data);
    case kAttenuatorCommand:
        return attenuator(data);
    case kExtendedCommand:
        return data.empty() || data[0] != kUsbLevelSub ? std::nullopt : usb_level(data);
    case kTransmitCommand:
        return data.empty() || data[0] != kTunerSub ? std::nullopt : tuner(data);
    default:
        return std::nullopt;
    }
}

// 14 xx: read, or set with a two-byte level (a BCD value above 255 is taken as 255, as a slider's end).
std::optional<SettingAnswer> CatSettingsMirror::level(std::uint8_t command, Bytes data) const {
    const Row* row = data.empty() ? nullptr : find_row(kLevels, data[0]);
    if (!row) return refused();
    if (data.size() == 3) return carried(make_byte_command(row->command, bcd_to_level(data.subspan(1))));
    const auto& value = values_[static_cast<std::size_t>(row->event)];
    if (data.size() != 1 || !value) return refused();
    return SettingAnswer{std::nullopt, reply(command, row->code, level_to_bcd(*value))};
}

// 1A 05 00 60 / 1A 05 00 65: the USB codec's receive and transmit levels.
std::optional<SettingAnswer> CatSettingsMirror::usb_level(Bytes data) const {
    const Row* row = data.size() >= 3 && data[1] == 0x00 ? find_row(kUsbLevels, data[2]) : nullptr;
    if (!row) return refused();
    if (data.size() == 5) return carried(make_byte_command(row->command, bcd_to_level(data.subspan(3))));
    const auto& value = values_[static_cast<std::size_t>(row->event)];
    if (data.size() != 3 || !value) return refused();
    const auto field = level_to_bcd(*value);
    const std::array<std::uint8_t, 4> out{0x00, row->code, field[0], field[1]};
    return SettingAnswer{std::nullopt, reply(kExtendedCommand, kUsbLevelSub, out)};
}

// 16 02 preamplifier 0-2, 16 12 AGC 1-3, 16 22 noise blanker, 16 40 noise reduction.
std::optional<SettingAnswer> CatSettingsMirror::function(Bytes data) const {
    const Row* row = data.empty() ? nullptr : find_row(kFunctions, data[0]);
    if (!row) return refused();
    if (data.size() == 2) {
        if (data[1] < row->min || data[1] > row->max) return refused();
        return carried(make_byte_command(row->command, data[1]));
    }
    const auto& value = values_[static_cast<std::size_t>(row->event)];
    if (data.size() != 1 || !value) return refused();
    const std::array<std::uint8_t, 1> out{*value};
    return SettingAnswer{std::nullopt, reply(kFunctionCommand, row->code, out)};
}

// 15 xx: the last reading of the S-meter, power, SWR, ALC or compression meter the link received.
std::optional<SettingAnswer> CatSettingsMirror::meter(Bytes data) const {
    if (data.size() != 1 || std::find(kMeters.begin(), kMeters.end(), data[0]) == kMeters.end())
        return refused();
    const auto& value = meters_[data[0]];
    if (!value) return refused();
    return SettingAnswer{std::nullopt, reply(kMeterCommand, data[0], level_to_bcd(*value))};
}

// 11 00 / 11 20: the attenuator off or on, as the reception window switches it.
std::optional<SettingAnswer> CatSettingsMirror::attenuator(Bytes data) const {
    if (data.size() == 1) {
        if (data[0] != 0x00 && data[0] != kAttenuatorOn) return refused();
        return carried(make_byte_command(K::SetAttenuator, data[0] == kAttenuatorOn ? 1 : 0));
    }
    const auto& value = values_[static_cast<std::size_t>(E::Attenuator)];
    if (!data.empty() || !value) return refused();
    const std::array<std::uint8_t, 1> out{static_cast<std::uint8_t>(*value ? kAttenuatorOn : 0x00)};
    return SettingAnswer{
        std::nullopt, build_radio_frame(address_, kControllerAddress, kAttenuatorCommand, std::nullopt, out)};
}

// 1C 01 00 / 1C 01 01: the antenna tuner off or on (a tuning start, 02, is not what the switch sends).
std::optional<SettingAnswer> CatSettingsMirror::tuner(Bytes data) const {
    if (data.size() == 2) {
        if (data[1] > 1) return refused();
        return carried(make_flag_command(K::SetTuner, data[1] == 1));
    }
    const auto& value = values_[static_cast<std::size_t>(E::Tuner)];
    if (data.size() != 1 || !value) return refused();
    const std::array<std::uint8_t, 1> out{*value};
    return SettingAnswer{std::nullopt, reply(kTransmitCommand, kTunerSub, out)};
}

} // namespace tavirex
