#include "comm/cat_settings.h"

#include "comm/civ_codec.h"
#include "comm/civ_parameters.h"
#include "comm/radio_reply_frames.h"

#include <algorithm>

namespace tavirex {
namespace {

using E = RadioEventKind;
using Bytes = std::span<const std::uint8_t>;

constexpr std::uint8_t kMeterCommand = 0x15;

struct MeterRow {
    std::uint8_t sub;
    bool transmit_meter;
    std::uint8_t in_receive; // what the radio reports for a transmit meter while it receives
};

constexpr std::array<MeterRow, 5> kMeters{{
    {0x02, false, 0}, // S
    {0x11, true, 0},  // output power
    {0x12, true, 0},  // SWR
    {0x13, true, 0},  // ALC
    {0x14, true, 0},  // compression
}};

const MeterRow* meter_row(std::uint8_t sub) {
    const auto it =
        std::find_if(kMeters.begin(), kMeters.end(), [sub](const MeterRow& m) { return m.sub == sub; });
    return it == kMeters.end() ? nullptr : &*it;
}

SettingAnswer refused() {
    return {};
}

} // namespace

bool CatSettingsMirror::mirrors(RadioEventKind kind) {
    return kind == E::Meter || parameter_row_for_event(kind) != nullptr;
}

void CatSettingsMirror::apply_event(const RadioEvent& event) {
    if (event.kind == E::Meter) {
        const auto sub = static_cast<std::size_t>(event.meter);
        if (sub < meters_.size()) meters_[sub] = event.value;
        return;
    }
    const CivParameter* p = parameter_for_event(model_, event.kind);
    const auto index = static_cast<std::size_t>(event.kind);
    if (p && index < values_.size()) values_[index] = parameter_event_setting(p->value, event);
}

void CatSettingsMirror::transmit_changed() {
    for (const MeterRow& m : kMeters)
        if (m.transmit_meter) meters_[m.sub].reset();
}

bool CatSettingsMirror::awaits_transmit_reading(std::uint8_t command, Bytes data, bool transmitting) const {
    if (!transmitting || command != kMeterCommand || data.size() != 1) return false;
    const MeterRow* row = meter_row(data[0]);
    return row && row->transmit_meter && !meters_[row->sub];
}

std::optional<SettingAnswer> CatSettingsMirror::answer(std::uint8_t command, Bytes data, bool transmitting,
                                                       std::uint64_t frequency_hz) const {
    if (command == kMeterCommand) return meter(data, transmitting);
    return parameter(command, data, frequency_hz);
}

// A row of the parameter table: read (its address alone) or set (its address and a value in range, the
// range the radio has where it is tuned).
std::optional<SettingAnswer> CatSettingsMirror::parameter(std::uint8_t command, Bytes data,
                                                          std::uint64_t frequency_hz) const {
    const auto addressed = addressed_parameter(model_, command, data);
    if (!addressed) return std::nullopt;
    const CivParameter& p = *addressed->parameter;
    if (!addressed->value.empty()) {
        const auto value = parameter_setting(p, addressed->value);
        if (!value || (p.value == CivValue::Byte && *value > parameter_max(p, model_, frequency_hz)))
            return refused();
        return SettingAnswer{parameter_command(p, *value), std::nullopt};
    }
    const auto& value = values_[static_cast<std::size_t>(p.event)];
    if (!value) return refused();
    const auto out = parameter_data(p, *value);
    return SettingAnswer{std::nullopt,
                         build_radio_frame(address_, kControllerAddress, p.civ_command, p.sub, out)};
}

// 15 xx: the last reading of the S-meter, power, SWR, ALC or compression meter the link received; a
// transmit meter reads what the radio gives in receive while it receives, and nothing from an earlier
// transmission while it transmits. A read that waited for this transmission's first reading in vain reads
// 0, as the radio's own meter starts.
std::optional<SettingAnswer> CatSettingsMirror::meter(Bytes data, bool transmitting) const {
    const MeterRow* row = data.size() == 1 ? meter_row(data[0]) : nullptr;
    if (!row) return refused();
    std::optional<std::uint8_t> value = meters_[row->sub];
    if (row->transmit_meter && (!transmitting || !value)) value = row->in_receive;
    if (!value) return refused();
    return SettingAnswer{std::nullopt, build_radio_frame(address_, kControllerAddress, kMeterCommand,
                                                         row->sub, level_to_bcd(*value))};
}

} // namespace tavirex
