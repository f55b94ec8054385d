#pragma once
// The supported radios and the data that sets them apart: CI-V address, default baud rate, tuning range,
// rated output power, operating modes, VFO commands, scope geometry and S-meter scale. What a model sets and
// reads through levels and switches is in the parameter table (civ_parameters.h).
// Model differences live in this table, never in `if (model == ...)` branches.

#include "comm/radio_mode.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace tavirex {

enum class RadioModel : std::uint8_t { Ic7300 = 0, Ic705 = 1, Ic9700 = 2, Ic7100 = 3, Ic7610 = 4 };

// A band on which a model's rated output power differs from its usual one, bounds included.
struct RatedPowerBand {
    std::uint64_t min_hz;
    std::uint64_t max_hz;
    float watts;
};

inline constexpr RatedPowerBand kIc9700PowerBands[]{
    {144000000, 148000000, 100.0f},  // 2 m
    {430000000, 450000000, 75.0f},   // 70 cm
    {1240000000, 1300000000, 10.0f}, // 23 cm
};

// A span of frequencies, bounds included.
struct FrequencyRange {
    std::uint64_t min_hz;
    std::uint64_t max_hz;
    constexpr bool contains(std::uint64_t hz) const { return hz >= min_hz && hz <= max_hz; }
};

// What each model receives and tunes to, in rising order (its CI-V reference and Hamlib's rig descriptions).
inline constexpr FrequencyRange kHfRanges[]{{30000, 74800000}};
inline constexpr FrequencyRange kIc705Ranges[]{{30000, 199999999}, {400000000, 470000000}};
// The USA version, the widest of the three bands' editions.
inline constexpr FrequencyRange kIc9700Ranges[]{
    {144000000, 148000000}, {430000000, 450000000}, {1240000000, 1300000000}};
// The IC-7100 has no 23 cm band: its CI-V frequency data stops at the 100 MHz digit 4.
inline constexpr FrequencyRange kIc7100Ranges[]{
    {30000, 60000000}, {136000000, 174000000}, {420000000, 480000000}};
inline constexpr FrequencyRange kIc7610Ranges[]{{30000, 60000000}};

// The operating modes of each model, as its CI-V reference lists them (Hamlib's rig descriptions agree).
inline constexpr RadioMode kHfModes[]{RadioMode::Lsb,  RadioMode::Usb, RadioMode::Am,  RadioMode::Cw,
                                      RadioMode::Rtty, RadioMode::Fm,  RadioMode::CwR, RadioMode::RttyR};
// The IC-705 also receives wide FM (06); the IC-7100's manual lists 06 as well.
inline constexpr RadioMode kWideFmDigitalVoiceModes[]{
    RadioMode::Lsb, RadioMode::Usb, RadioMode::Am,    RadioMode::Cw, RadioMode::Rtty,
    RadioMode::Fm,  RadioMode::CwR, RadioMode::RttyR, RadioMode::Dv, RadioMode::Wfm};
// The IC-9700 has D-STAR's digital data mode (22) beside its digital voice.
inline constexpr RadioMode kIc9700Modes[]{RadioMode::Lsb,  RadioMode::Usb, RadioMode::Am,  RadioMode::Cw,
                                          RadioMode::Rtty, RadioMode::Fm,  RadioMode::CwR, RadioMode::RttyR,
                                          RadioMode::Dv,   RadioMode::Dd};
inline constexpr RadioMode kIc7610Modes[]{RadioMode::Lsb,  RadioMode::Usb, RadioMode::Am,  RadioMode::Cw,
                                          RadioMode::Rtty, RadioMode::Fm,  RadioMode::CwR, RadioMode::RttyR,
                                          RadioMode::Psk,  RadioMode::PskR};

// How a model selects, exchanges and copies its two VFO rows (07 xx), and what 25 xx / 26 xx address.
struct VfoCommands {
    std::uint8_t select_first;        // 07 00: VFO A, or 07 D0: the Main receiver
    std::uint8_t select_second;       // 07 01: VFO B, or 07 D1: the Sub receiver
    std::optional<std::uint8_t> swap; // 07 B0; none where the model has no exchange of the two rows
    std::uint8_t equal;               // 07 A0: A=B, or 07 B1: Main=Sub
    bool reads_selection;             // 07 alone reports the selected VFO
    // 25/26 00 and 01 name the Main and Sub receivers themselves, not the selected and the other VFO.
    bool receiver_addressed;
    std::string_view first_label_key;  // translation key of the first VFO row's name
    std::string_view second_label_key; // and of the second's
    std::string_view toggle_text;      // the VFO window's buttons: select the other row, copy the selected
    std::string_view equal_text;
    // 07 D0 / 07 D1 on a radio whose two receivers (Main and Sub bands) each have their own VFO rows: which
    // band the rows and the reads are about. None where the model has no such select beside its rows.
    std::optional<std::array<std::uint8_t, 2>> receivers{};
};

// The 25/26 byte addressing the selected VFO row, or the other one (`active_vfo`: 0 or 1 selected).
constexpr std::uint8_t vfo_row_byte(const VfoCommands& vfo, std::uint8_t active_vfo, bool selected) {
    if (!vfo.receiver_addressed) return selected ? 0x00 : 0x01;
    const bool second = (active_vfo != 0) == selected;
    return second ? 0x01 : 0x00;
}

inline constexpr VfoCommands kAbVfos{0x00,  0x01,        0xB0,        0xA0,    true,
                                     false, "lbl_vfo_a", "lbl_vfo_b", "A / B", "A = B"};
// On the IC-9700, 07 B0 exchanges the main and sub bands, which is not an A/B exchange: no swap there.
inline constexpr VfoCommands kIc9700Vfos{0x00,  0x01,        std::nullopt, 0xA0,    true,
                                         false, "lbl_vfo_a", "lbl_vfo_b",  "A / B", "A = B",
                                         std::array<std::uint8_t, 2>{0xD0, 0xD1}};
inline constexpr VfoCommands kMainSubVfos{0xD0, 0xD1,           0xB0,          0xB1,    false,
                                          true, "lbl_vfo_main", "lbl_vfo_sub", "M / S", "M = S"};

// A scope sweep (27 00): the last sequence number, the points of a whole line and the highest amplitude.
struct ScopeGeometry {
    std::uint8_t last_sequence;
    std::uint16_t points;
    std::uint8_t amplitude_max;
};

inline constexpr ScopeGeometry kScope475{0x11, 475, 160};
inline constexpr ScopeGeometry kScope689{0x15, 689, 200};

// The S-meter readings (15 02) at S9 and at S9+60 dB.
struct SMeterScale {
    std::uint8_t s9;
    std::uint8_t s9_plus_60;
};

inline constexpr SMeterScale kSMeter120{120, 241};
inline constexpr SMeterScale kSMeter124{124, 246};

struct RadioModelInfo {
    RadioModel model;
    std::string_view settings_text; // value kept in the settings table
    std::string_view list_text;     // entry of the configuration window's choice list
    std::uint8_t civ_address;
    std::uint32_t default_baud_rate;
    std::span<const FrequencyRange> tuning_ranges; // what the radio tunes to, in rising order
    float rated_watts;                             // full output power outside the bands below
    std::span<const RatedPowerBand> power_bands;   // bands with a rated power of their own
    std::span<const RadioMode> modes;              // every operating mode the radio has
    VfoCommands vfo;
    std::optional<ScopeGeometry> scope; // none: the radio has no spectrum scope
    SMeterScale s_meter;
    // From this frequency up the preamplifier has its first stage only (the IC-7100's 144 and 430 MHz bands).
    std::optional<std::uint64_t> single_preamp_from_hz{};
    // The data modes of 1A 06 and 26: DATA1 alone, or DATA1 to DATA3 (the IC-7610's 01 to 03).
    std::uint8_t data_modes = 1;
};

inline constexpr std::array<RadioModelInfo, 5> kRadioModels{{
    {RadioModel::Ic7300,
     "IC-7300",
     "Icom IC-7300",
     0x94,
     115200,
     kHfRanges,
     100.0f,
     {},
     kHfModes,
     kAbVfos,
     kScope475,
     kSMeter120},
    {RadioModel::Ic705,
     "IC-705",
     "Icom IC-705",
     0xA4,
     115200,
     kIc705Ranges,
     10.0f,
     {},
     kWideFmDigitalVoiceModes,
     kAbVfos,
     kScope475,
     kSMeter120},
    {RadioModel::Ic9700, "IC-9700", "Icom IC-9700", 0xA2, 115200, kIc9700Ranges, 100.0f, kIc9700PowerBands,
     kIc9700Modes, kIc9700Vfos, kScope475, kSMeter120},
    {RadioModel::Ic7100,
     "IC-7100",
     "Icom IC-7100",
     0x88,
     19200,
     kIc7100Ranges,
     100.0f,
     {},
     kWideFmDigitalVoiceModes,
     kAbVfos,
     std::nullopt,
     kSMeter120,
     144000000},
    {RadioModel::Ic7610,
     "IC-7610",
     "Icom IC-7610",
     0x98,
     115200,
     kIc7610Ranges,
     100.0f,
     {},
     kIc7610Modes,
     kMainSubVfos,
     kScope689,
     kSMeter124,
     std::nullopt,
     3},
}};

inline constexpr std::size_t kRadioModelCount = kRadioModels.size();

constexpr const RadioModelInfo& radio_model_info(RadioModel model) {
    return kRadioModels[static_cast<std::size_t>(model)];
}

// Whether `model` has the operating mode of CI-V code `code`.
constexpr std::optional<RadioMode> model_mode(RadioModel model, std::uint8_t code) {
    for (const RadioMode mode : radio_model_info(model).modes)
        if (static_cast<std::uint8_t>(mode) == code) return mode;
    return std::nullopt;
}

// The frequencies a model tunes to: the one check of "can this radio tune f" wherever a frequency is offered,
// sent or taken.
struct TuningRange {
    std::span<const FrequencyRange> ranges;

    constexpr bool contains(std::uint64_t hz) const {
        for (const auto& range : ranges)
            if (range.contains(hz)) return true;
        return false;
    }
    constexpr std::uint64_t lowest() const { return ranges.front().min_hz; }
    constexpr std::uint64_t highest() const { return ranges.back().max_hz; }
    // `hz` itself when tunable, else the nearer edge of the nearest range (the lower one on a tie).
    constexpr std::uint64_t nearest(std::uint64_t hz) const {
        std::uint64_t best = lowest();
        std::uint64_t best_distance = UINT64_MAX;
        for (const auto& range : ranges) {
            if (range.contains(hz)) return hz;
            const std::uint64_t edge = hz < range.min_hz ? range.min_hz : range.max_hz;
            const std::uint64_t distance = hz < edge ? edge - hz : hz - edge;
            if (distance < best_distance) {
                best = edge;
                best_distance = distance;
            }
        }
        return best;
    }
};

constexpr TuningRange tuning_range(RadioModel model) {
    return {radio_model_info(model).tuning_ranges};
}

constexpr bool model_can_tune(RadioModel model, std::uint64_t hz) {
    return tuning_range(model).contains(hz);
}

// The full output power of `model` when it transmits on `frequency_hz`, in watts.
constexpr float rated_power_watts(RadioModel model, std::uint64_t frequency_hz) {
    const auto& info = radio_model_info(model);
    for (const auto& band : info.power_bands)
        if (frequency_hz >= band.min_hz && frequency_hz <= band.max_hz) return band.watts;
    return info.rated_watts;
}

// The model a CI-V address belongs to, if any.
constexpr std::optional<RadioModel> radio_model_for_address(std::uint8_t address) {
    for (const auto& info : kRadioModels)
        if (info.civ_address == address) return info.model;
    return std::nullopt;
}

constexpr std::optional<RadioModel> radio_model_from_text(std::string_view text) {
    for (const auto& info : kRadioModels)
        if (info.settings_text == text) return info.model;
    return std::nullopt;
}

// Where the radio is and which link thread `connect` starts.
enum class ConnectionMode : std::uint8_t { Local = 0, Server = 1, Client = 2 };

struct ConnectionModeInfo {
    ConnectionMode mode;
    std::string_view settings_text;
    std::string_view list_text;
};

inline constexpr std::array<ConnectionModeInfo, 3> kConnectionModes{{
    {ConnectionMode::Local, "Local", "Local (USB COM)"},
    {ConnectionMode::Server, "Server", "Serveur Réseau (Hôte)"},
    {ConnectionMode::Client, "Client", "Client Réseau (Distant)"},
}};

constexpr const ConnectionModeInfo& connection_mode_info(ConnectionMode mode) {
    return kConnectionModes[static_cast<std::size_t>(mode)];
}

constexpr std::optional<ConnectionMode> connection_mode_from_text(std::string_view text) {
    for (const auto& info : kConnectionModes)
        if (info.settings_text == text) return info.mode;
    return std::nullopt;
}

// Lamp states sent from the GUI to the RC-28 knob thread.
struct Rc28Leds {
    bool transmit = false;
    bool second = false; // always off
    bool third = false;  // always off
    bool knob_connected = false;
    bool operator==(const Rc28Leds&) const = default;
};

} // namespace tavirex
