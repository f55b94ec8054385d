/*
 * Turns one table of radio settings into a list per model and translates between the program's
 * values and the bytes on the wire. The lists are built from kRows at compile time, so lookups
 * return pointers into constant data that stay valid for the whole run. For incoming bytes,
 * addressed_parameter finds the row and strips its address; parameter_reading then takes a radio's
 * reply leniently, while parameter_setting holds a set to the model's limits. For outgoing values,
 * parameter_data writes the menu item and value, and the command and sub-command bytes are left to
 * the caller.
 */
#include "comm/civ_parameters.h"

#include "comm/civ_codec.h"

#include <algorithm>

namespace tavirex {
namespace {

using K = RadioCommandKind;
using E = RadioEventKind;
using V = CivValue;
using Bytes = std::span<const std::uint8_t>;
using Columns = std::array<std::optional<CivAddress>, kRadioModelCount>;

constexpr std::uint8_t kAttenuatorCommand = 0x11;
constexpr std::uint8_t kLevelCommand = 0x14;
constexpr std::uint8_t kFunctionCommand = 0x16;
constexpr std::uint8_t kExtendedCommand = 0x1A;
constexpr std::uint8_t kTransmitCommand = 0x1C;
constexpr std::uint8_t kMenuSub = 0x05;
// Capacity of each model's list; it has to grow when kRows outgrows it.
constexpr std::size_t kMaxRows = 24;

constexpr CivAddress level(std::uint8_t sub) {
    return {kLevelCommand, sub};
}
// The item is written in hex just as its digits travel: menu(0x0110) stands for 1A 05 01 10.
constexpr CivAddress menu(std::uint16_t item) {
    return {kExtendedCommand, kMenuSub, item};
}
constexpr CivAddress function(std::uint8_t sub, std::uint8_t min, std::uint8_t max) {
    return {kFunctionCommand, sub, std::nullopt, min, max};
}
// The on value is a BCD byte, but the step and maximum are plain numbers: 0x18 means 18 dB, and 45
// means 45 dB. The range 0 to 1 describes the program's switch, not the decibels.
constexpr CivAddress attenuator(std::uint8_t on_value, std::uint8_t step_db = 0, std::uint8_t max_db = 0) {
    return {kAttenuatorCommand, std::nullopt, std::nullopt, 0, 1, on_value, step_db, max_db};
}
constexpr Columns all_five(CivAddress address) {
    return {address, address, address, address, address};
}

constexpr std::optional<CivAddress> kAbsent = std::nullopt;
constexpr CivAddress kTuner{kTransmitCommand, 0x01, std::nullopt, 0, 1};

// Columns: IC-7300, IC-705, IC-9700, IC-7100, IC-7610. The order is the status cycle's.
// USB AF output: the IC-7100's item is unknown, so it is never written there. The IC-9700 preamp offers OFF
// and its internal preamp only (02 and 03 power an external mast preamp). Attenuation when on: 20 dB, 20,
// 10, 12 (IC-7100, as wfview and flrig send it) and 18 dB on the IC-7610, a step every reference admits; the
// IC-7610 has every 3 dB step up to 45 dB (its CI-V reference), which a CAT program may set.
constexpr CivParameterRow kRows[]{
    {K::SetAfGain, E::AfGain, V::Level, all_five(level(0x01))},
    {K::SetRfGain, E::RfGain, V::Level, all_five(level(0x02))},
    {K::SetSquelch, E::Squelch, V::Level, all_five(level(0x03))},
    {K::SetRfPower, E::RfPower, V::Level, all_five(level(0x0A))},
    {K::SetMicGain, E::MicGain, V::Level, all_five(level(0x0B))},
    {K::SetCompLevel, E::CompLevel, V::Level, all_five(level(0x0E))},
    {K::SetMonitorLevel, E::MonitorLevel, V::Level, all_five(level(0x15))},
    {K::SetPreamp,
     E::Preamp,
     V::Byte,
     {function(0x02, 0, 2), function(0x02, 0, 2), function(0x02, 0, 1), function(0x02, 0, 2),
      function(0x02, 0, 2)}},
    {K::SetAttenuator,
     E::Attenuator,
     V::Attenuator,
     {attenuator(0x20), attenuator(0x20), attenuator(0x10), attenuator(0x12), attenuator(0x18, 3, 45)}},
    {K::SetAgc, E::Agc, V::Byte, all_five(function(0x12, 1, 3))},
    // The antenna tuner off or on (a tuning start, 02, is not what the switch sends); the IC-9700 has none.
    {K::SetTuner, E::Tuner, V::Switch, {kTuner, kTuner, kAbsent, kTuner, kTuner}},
    {K::SetUsbRxLevel,
     E::UsbRxLevel,
     V::Level,
     {menu(0x0060), menu(0x0110), menu(0x0106), kAbsent, menu(0x0082)}},
    {K::SetUsbTxLevel,
     E::UsbTxLevel,
     V::Level,
     {menu(0x0065), menu(0x0116), menu(0x0113), menu(0x0089), menu(0x0089)}},
    {K::SetNoiseBlanker, E::NoiseBlanker, V::Switch, all_five(function(0x22, 0, 1))},
    {K::SetNoiseReduction, E::NoiseReduction, V::Switch, all_five(function(0x40, 0, 1))},
    {K::SetNoiseBlankerLevel, E::NoiseBlankerLevel, V::Level, all_five(level(0x12))},
    {K::SetNoiseReductionLevel, E::NoiseReductionLevel, V::Level, all_five(level(0x06))},
};
// A model may have every row, and resolve stores rows without a bound check of its own.
static_assert(std::size(kRows) <= kMaxRows);

// The rows one model has, resolved to its bytes.
struct ModelParameters {
    std::array<CivParameter, kMaxRows> rows{};
    std::size_t count = 0;
};

constexpr ModelParameters resolve(std::size_t model) {
    ModelParameters out;
    for (const CivParameterRow& row : kRows) {
        // An absent setting leaves no gap, so the list is dense and count marks its end; the
        // table's order is kept.
        if (!row.models[model]) continue;
        const CivAddress& a = *row.models[model];
        // The values are matched to the members by position. The last five share one type, so
        // swapping two of them would still compile.
        out.rows[out.count++] =
            CivParameter{row.command, row.event, row.value,  a.civ_command, a.sub,   a.item,
                         a.min,       a.max,     a.on_value, a.step_db,     a.max_db};
    }
    return out;
}

// The position is the numeric value of RadioModel, so it must agree with the columns of kRows.
constexpr std::array<ModelParameters, kRadioModelCount> kByModel{resolve(0), resolve(1), resolve(2),
                                                                 resolve(3), resolve(4)};

// Returns the first match in the model's own list, or null when the model lacks the setting.
template <class Match> const CivParameter* find(RadioModel model, Match match) {
    const auto rows = civ_parameters(model);
    const auto it = std::find_if(rows.begin(), rows.end(), match);
    return it == rows.end() ? nullptr : &*it;
}

template <class Match> const CivParameterRow* find_row(Match match) {
    const auto it = std::find_if(std::begin(kRows), std::end(kRows), match);
    return it == std::end(kRows) ? nullptr : &*it;
}

bool is_on_off(V value) {
    return value == V::Switch || value == V::Attenuator;
}

std::uint8_t item_high(std::uint16_t item) {
    return static_cast<std::uint8_t>(item >> 8);
}
std::uint8_t item_low(std::uint16_t item) {
    return static_cast<std::uint8_t>(item & 0xFF);
}

// A level field a radio takes: BCD digits only, 0 to 255.
std::optional<std::uint8_t> level_setting(Bytes value) {
    // Unlike bcd_to_level, this refuses instead of capping: 02 55 gives 255, 02 56 gives none. The
    // caller has already checked the length, so the sum cannot wrap.
    unsigned sum = 0;
    for (const std::uint8_t byte : value) {
        if ((byte >> 4) > 9 || (byte & 0x0F) > 9) return std::nullopt;
        sum = sum * 100 + (byte >> 4) * 10 + (byte & 0x0F);
    }
    if (sum > 255) return std::nullopt;
    return static_cast<std::uint8_t>(sum);
}

// One BCD byte's value (0 to 99); none when it is not BCD.
std::optional<unsigned> bcd_byte(std::uint8_t byte) {
    if ((byte >> 4) > 9 || (byte & 0x0F) > 9) return std::nullopt;
    return (byte >> 4) * 10u + (byte & 0x0F);
}

// A step of the attenuator other than its usual one.
bool other_attenuator_step(const CivParameter& p, std::uint8_t byte) {
    const auto db = bcd_byte(byte);
    // With a step of 3 and a maximum of 45, byte 21 passes, while 20 (no multiple) and 48 (too
    // high) do not. The zero check comes first because the remainder would otherwise divide by
    // zero. The usual step, 18, passes as well, so parameter_setting compares it beforehand.
    return p.step_db != 0 && db && *db > 0 && *db <= p.max_db && *db % p.step_db == 0;
}

// The byte of an attenuator value: 0 off, another step of the model as its own byte, anything else the
// usual step.
std::uint8_t attenuator_byte(const CivParameter& p, std::uint8_t value) {
    if (value == 0) return 0x00;
    // The switch's value 1 ends up at the usual step because 1 is no multiple of 3; a table entry
    // with a step of 1 dB would make that value ambiguous.
    return other_attenuator_step(p, value) ? value : p.on_value;
}

} // namespace

std::span<const CivParameterRow> civ_parameter_rows() {
    return kRows;
}

std::span<const CivParameter> civ_parameters(RadioModel model) {
    const ModelParameters& m = kByModel[static_cast<std::size_t>(model)];
    // Only the filled part is exposed; the entries after count are default values, not settings.
    return std::span<const CivParameter>(m.rows.data(), m.count);
}

const CivParameter* parameter_for_command(RadioModel model, RadioCommandKind kind) {
    return find(model, [kind](const CivParameter& p) { return p.command == kind; });
}

const CivParameter* parameter_for_event(RadioModel model, RadioEventKind kind) {
    return find(model, [kind](const CivParameter& p) { return p.event == kind; });
}

const CivParameterRow* parameter_row_for_command(RadioCommandKind kind) {
    return find_row([kind](const CivParameterRow& r) { return r.command == kind; });
}

const CivParameterRow* parameter_row_for_event(RadioEventKind kind) {
    return find_row([kind](const CivParameterRow& r) { return r.event == kind; });
}

bool model_has(RadioModel model, RadioCommandKind kind) {
    return parameter_for_command(model, kind) != nullptr;
}

std::uint8_t parameter_max(const CivParameter& parameter, RadioModel model, std::uint64_t frequency_hz) {
    const auto& from = radio_model_info(model).single_preamp_from_hz;
    // From the model's threshold frequency upwards only preamp 0 or 1 may be set; taking the
    // minimum keeps a maximum that is already lower.
    if (parameter.command == K::SetPreamp && from && frequency_hz >= *from)
        return std::min<std::uint8_t>(parameter.max, 1);
    return parameter.max;
}

std::optional<AddressedParameter> addressed_parameter(RadioModel model, std::uint8_t civ_command,
                                                      Bytes data) {
    for (const CivParameter& p : civ_parameters(model)) {
        // Many rows share a command byte, so a mismatch in the command, sub-command or item moves
        // on to the next row instead of ending the search.
        if (p.civ_command != civ_command) continue;
        std::size_t offset = 0;
        if (p.sub) {
            if (data.empty() || data[0] != *p.sub) continue;
            offset = 1;
        }
        if (p.item) {
            // The length is tested before the two item bytes are read, so a truncated address
            // matches no row.
            if (data.size() < offset + 2 || data[offset] != item_high(*p.item) ||
                data[offset + 1] != item_low(*p.item))
                continue;
            offset += 2;
        }
        // On the IC-705, command 1A with data 05 01 10 01 28 skips one sub-command byte and two
        // item bytes, leaving 01 28. The value is a view into the caller's data and must not
        // outlive it.
        return AddressedParameter{&p, data.subspan(offset)};
    }
    return std::nullopt;
}

std::vector<std::uint8_t> parameter_address_data(const CivParameter& parameter) {
    // The sub-command is not included: it has its own argument in build_civ_frame, and adding it
    // here would send it twice.
    if (!parameter.item) return {};
    return {item_high(*parameter.item), item_low(*parameter.item)};
}

std::vector<std::uint8_t> parameter_data(const CivParameter& parameter, std::uint8_t value) {
    // The item precedes the value: the IC-7300's USB transmit level at 128 gives 00 65 01 28.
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
        out.push_back(attenuator_byte(parameter, value));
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
    // Also guarantees that value[0] exists for the one-byte forms below.
    if (value.size() < least) return std::nullopt;
    switch (parameter.value) {
    case V::Level:
        return bcd_to_level(value);
    case V::Byte:
        return value[0];
    case V::Switch:
        // Any byte other than 01 reads as off, where parameter_setting would refuse it.
        return value[0] == 0x01 ? 1 : 0;
    case V::Attenuator:
        // Any attenuation the radio reports (set on its panel to another step) is the attenuator on, and
        // kept as that step.
        if (value[0] == 0x00) return 0;
        // On the IC-7610 a reported 18 becomes 1, while 21 stays the byte 0x21, so the step is not
        // lost.
        return value[0] == parameter.on_value ? 1 : value[0];
    }
    return std::nullopt;
}

std::optional<std::uint8_t> parameter_setting(const CivParameter& parameter, Bytes value) {
    // A set must have the exact length; parameter_reading only asks for a minimum.
    if (value.size() != parameter_value_length(parameter)) return std::nullopt;
    switch (parameter.value) {
    case V::Level:
        return level_setting(value);
    case V::Byte:
    case V::Switch:
        // The limits come from the model's column: AGC runs from 1 to 3, so 0 is refused.
        if (value[0] < parameter.min || value[0] > parameter.max) return std::nullopt;
        return value[0];
    case V::Attenuator:
        if (value[0] == 0x00) return 0;
        // Tested before the other steps, so that the usual step comes back as 1, the same form
        // parameter_reading gives.
        if (value[0] == parameter.on_value) return 1;
        if (other_attenuator_step(parameter, value[0])) return value[0];
        return std::nullopt;
    }
    return std::nullopt;
}

RadioEvent parameter_event(CivValue form, RadioEventKind kind, std::uint8_t value) {
    if (!is_on_off(form)) return value_event(kind, value);
    RadioEvent event = on_off_event(kind, value != 0);
    // Only a step other than the usual one is stored, which is how parameter_event_setting tells
    // the two apart.
    if (form == V::Attenuator && value > 1) event.value = value;
    return event;
}

std::uint8_t parameter_event_value(CivValue form, const RadioEvent& event) {
    // An attenuator collapses to 0 or 1 here, whatever its step; parameter_event_setting keeps the
    // step.
    if (is_on_off(form)) return event.on ? 1 : 0;
    return event.value;
}

std::uint8_t parameter_event_setting(CivValue form, const RadioEvent& event) {
    // The step's byte can go straight back into parameter_data: 0x21 in the event is sent as 21 on
    // the IC-7610.
    if (form == V::Attenuator && event.on && event.value > 1) return event.value;
    return parameter_event_value(form, event);
}

RadioCommand parameter_command(const CivParameter& parameter, std::uint8_t value) {
    // The attenuator takes the byte form although it is also an on/off setting, because a flag
    // could not hold a step such as 0x21.
    if (parameter.value == V::Switch) return make_flag_command(parameter.command, value != 0);
    return make_byte_command(parameter.command, value);
}

std::uint8_t parameter_command_value(CivValue form, const RadioCommand& command) {
    switch (form) {
    case V::Switch:
        return command.flag() ? 1 : 0;
    // Covers the attenuator too, so its step comes back whole and not as 0 or 1.
    default:
        return command.first;
    }
}

} // namespace tavirex
