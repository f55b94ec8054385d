#pragma once
// The settings schema: every key of the settings table, once, in the order the keys are written, with the
// field it belongs to, its default when missing and its fallback when the stored text does not parse.
//
// `visit_settings(state, visitor, context)` walks that table over the parts of the application state that
// are saved (radio, persisted settings, scope, keyer, language), so reading the state and writing it back go
// through the same list. The visitor is called as `visitor(setting, field)` with a `Setting<T>` and the field
// of type T (const when the state is const). Defaults that depend on other keys take the field already
// visited: the table lists `frequency` before `frequency_a`, so during a read the default of `frequency_a` is
// the value just read. The keys `frequency`, `mode`, `filter` and `is_data_mode` hold the active VFO: they
// are written from it and, when read, only give the two VFOs' defaults.

#include "comm/network/peer_allow_list.h"
#include "comm/radio_mode.h"
#include "comm/radio_model.h"
#include "gui/app/radio_state.h"
#include "gui/app/scope_state.h"
#include "gui/app/settings/keyer_slot.h"
#include "gui/app/settings/performance_profile.h"
#include "gui/app/settings/theme.h"
#include "gui/app/window_registry.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <fmt/format.h>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

namespace tavirex {

enum class SettingUse : std::uint8_t {
    ReadAndWrite,
    WriteOnly, // saved with the others but read by start-up itself (the language)
};

// The values a key may hold beyond what its type allows: a range (both ends included) or a list of choices.
// A stored value outside them reads as the key's default.
template <class T> struct SettingBounds {
    std::optional<T> lowest;
    std::optional<T> highest;
    std::span<const T> choices; // empty: any value in the range

    bool admits(const T& value) const {
        if (!choices.empty()) return std::find(choices.begin(), choices.end(), value) != choices.end();
        // Written so that a float that is not a number is outside any range.
        if (lowest && !(value >= *lowest)) return false;
        if (highest && !(value <= *highest)) return false;
        return true;
    }
};

template <class T> struct Setting {
    std::string_view key;
    T default_value; // the key is missing, or its value is outside the bounds
    T fallback;      // the stored text does not parse
    SettingUse use = SettingUse::ReadAndWrite;
    std::optional<T> write_minimum = {}; // window sizes are never written below their minimum
    SettingBounds<T> bounds = {};
};

// The serial speeds the link offers, slowest first.
inline constexpr std::array<std::uint32_t, 6> kBaudRateChoices{4800, 9600, 19200, 38400, 57600, 115200};
// The scope's span, as the radios take it: ±2.5 kHz to ±500 kHz.
inline constexpr std::uint32_t kMinScopeSpan = 5'000;
inline constexpr std::uint32_t kMaxScopeSpan = 1'000'000;
// No radio's scope line is shorter: a stored width below it is a damaged value.
inline constexpr std::uint64_t kMinStoredWaterfallWidth = 100;

// Defaults that come from outside the table.
struct SettingsContext {
    std::string fallback_port_name; // the first serial port listed at start, or the platform's usual name
    std::uint32_t default_baud_rate = 115200; // follows the stored radio model text
};

namespace schema_detail {

template <class Field> using Value = std::remove_const_t<Field>;

// Not named `bind`: with text arguments, argument-dependent lookup would prefer std::bind.
template <class Visitor, class Field>
void bind_setting(Visitor& visit, std::string_view key, Field& field, const Value<Field>& default_value,
                  const Value<Field>& fallback, SettingUse use = SettingUse::ReadAndWrite) {
    visit(Setting<Value<Field>>{key, default_value, fallback, use}, field);
}

template <class Visitor, class Field>
void bind_setting(Visitor& visit, std::string_view key, Field& field, const Value<Field>& default_value) {
    bind_setting(visit, key, field, default_value, default_value);
}

template <class Visitor, class Field>
void bind_bounded(Visitor& visit, std::string_view key, Field& field, const Value<Field>& default_value,
                  const Value<Field>& fallback, SettingBounds<Value<Field>> bounds) {
    visit(Setting<Value<Field>>{key, default_value, fallback, SettingUse::ReadAndWrite, {}, bounds}, field);
}

template <class Visitor, class Field>
void bind_in_range(Visitor& visit, std::string_view key, Field& field, const Value<Field>& default_value,
                   const Value<Field>& lowest, const Value<Field>& highest) {
    bind_bounded(visit, key, field, default_value, default_value, {lowest, highest, {}});
}

template <class Visitor, class Geometry> void bind_window_sizes(Visitor& visit, Geometry& windows) {
    for (const Window window : kSavedGeometryOrder) {
        const SavedGeometry& saved = *window_row(window).geometry;
        auto& geometry = windows[window_index(window)];
        const std::string width = window_setting_key(window, GeometryField::Width);
        const std::string height = window_setting_key(window, GeometryField::Height);
        visit(Setting<float>{width, saved.initial.width, saved.initial.width, SettingUse::ReadAndWrite,
                             saved.stored_minimum.width},
              geometry.width);
        visit(Setting<float>{height, saved.initial.height, saved.initial.height, SettingUse::ReadAndWrite,
                             saved.stored_minimum.height},
              geometry.height);
    }
}

template <class Visitor, class Geometry> void bind_window_positions(Visitor& visit, Geometry& windows) {
    for (const Window window : kSavedGeometryOrder) {
        const SavedGeometry& saved = *window_row(window).geometry;
        auto& geometry = windows[window_index(window)];
        bind_setting(visit, window_setting_key(window, GeometryField::X), geometry.x, saved.initial.x);
        bind_setting(visit, window_setting_key(window, GeometryField::Y), geometry.y, saved.initial.y);
    }
}

template <class Visitor, class Flags> void bind_show_flag(Visitor& visit, Flags& shown, Window window) {
    const WindowRow& row = window_row(window);
    bind_setting(visit, row.show_flag_key, shown[window], row.shown_by_default);
}

template <class Visitor, class Keyer> void bind_keyer_slots(Visitor& visit, Keyer& keyer) {
    for (std::size_t i = 0; i < kKeyerSlotCount; ++i) {
        auto& slot = keyer.slots[i];
        const KeyerSlot initial = default_keyer_slot(i);
        bind_setting(visit, fmt::format("keyer_label_{}", i), slot.label, initial.label);
        bind_setting(visit, fmt::format("keyer_duration_{}", i), slot.duration, initial.duration);
        bind_setting(visit, fmt::format("keyer_interval_{}", i), slot.interval, initial.interval);
        bind_setting(visit, fmt::format("keyer_datamode_{}", i), slot.datamode, initial.datamode, false);
        bind_setting(visit, fmt::format("keyer_mp3path_{}", i), slot.mp3path, initial.mp3path);
    }
}

} // namespace schema_detail

template <class State, class Visitor>
void visit_settings(State& state, Visitor& visit, const SettingsContext& context) {
    using schema_detail::bind_bounded;
    using schema_detail::bind_in_range;
    using schema_detail::bind_setting;
    using schema_detail::bind_show_flag;
    auto& radio = state.radio;
    auto& settings = state.settings;
    auto& scope = state.scope;
    // Written from the active VFO; read, it only gives the VFOs' defaults.
    Vfo current = radio.active();
    // The levels' and switches' defaults are the radio state's own, written once there.
    static const RadioState defaults{};

    bind_setting(visit, "selected_radio", settings.selected_radio, RadioModel::Ic7300);
    bind_setting(visit, "selected_theme", settings.selected_theme, Theme::Dark);
    bind_setting(visit, "performance_profile", settings.performance_profile, PerformanceProfile::Standard);
    bind_setting(visit, "active_language", state.language_config.active_language, std::string("fr"),
                 std::string("fr"), SettingUse::WriteOnly);
    bind_setting(visit, "port_name", settings.port_name, context.fallback_port_name);
    bind_bounded(visit, "baud_rate", settings.baud_rate, context.default_baud_rate, 115200u,
                 {{}, {}, kBaudRateChoices});

    bind_setting(visit, "audio_input_device", settings.audio_input_device, std::string());
    bind_setting(visit, "audio_output_device", settings.audio_output_device, std::string());
    bind_setting(visit, "audio_monitor_device", settings.audio_monitor_device, std::string());
    bind_setting(visit, "audio_mic_device", settings.audio_mic_device, std::string());
    bind_setting(visit, "rx_audio_monitor", settings.rx_audio_monitor, false);

    bind_setting(visit, "frequency", current.hz, 14074000u);
    bind_setting(visit, "mode", current.mode, RadioMode::Usb);
    bind_in_range(visit, "filter", current.filter, 1, 1, 3);
    bind_setting(visit, "is_data_mode", current.data, false);
    bind_bounded(visit, "vfo_step", radio.vfo_step, 10u, 10u, {1u, {}, {}});

    bind_setting(visit, "af_gain", radio.af_gain, defaults.af_gain);
    bind_setting(visit, "rf_gain", radio.rf_gain, defaults.rf_gain);
    bind_setting(visit, "squelch", radio.squelch, defaults.squelch);
    bind_setting(visit, "mic_gain", radio.mic_gain, defaults.mic_gain);
    bind_setting(visit, "rf_power", radio.rf_power, defaults.rf_power);
    bind_setting(visit, "comp_level", radio.comp_level, defaults.comp_level);
    bind_setting(visit, "monitor_level", radio.monitor_level, defaults.monitor_level);
    bind_in_range(visit, "preamp", radio.preamp, defaults.preamp, 0, 2);
    bind_setting(visit, "attenuator", radio.attenuator, defaults.attenuator);
    bind_in_range(visit, "agc", radio.agc, defaults.agc, 1, 3);
    bind_setting(visit, "tuner", radio.tuner, defaults.tuner);
    bind_setting(visit, "noise_blanker", radio.noise_blanker, defaults.noise_blanker);
    bind_setting(visit, "noise_reduction", radio.noise_reduction, defaults.noise_reduction);
    bind_setting(visit, "noise_blanker_level", radio.noise_blanker_level, defaults.noise_blanker_level);
    bind_setting(visit, "noise_reduction_level", radio.noise_reduction_level, defaults.noise_reduction_level);

    bind_show_flag(visit, settings.shown, Window::Scope);
    bind_setting(visit, "scope_enabled", scope.enabled, false);
    bind_in_range(visit, "scope_span", scope.span, 50000u, kMinScopeSpan, kMaxScopeSpan);
    bind_in_range(visit, "scope_waterfall_offset", scope.waterfall_offset, 25.0f,
                  kWaterfallOffsetRange.lowest, kWaterfallOffsetRange.highest);
    bind_in_range(visit, "scope_waterfall_gain", scope.waterfall_gain, 1.0f, kWaterfallGainRange.lowest,
                  kWaterfallGainRange.highest);
    bind_in_range(visit, "scope_waterfall_palette", scope.waterfall_palette, 0, 0,
                  static_cast<std::uint8_t>(kWaterfallPaletteCount - 1));
    bind_in_range(visit, "scope_waterfall_width", scope.waterfall_width, 475u, kMinStoredWaterfallWidth,
                  kMaxWaterfallWidth);
    bind_in_range(visit, "scope_waterfall_height", scope.waterfall_height, 100u, kMinWaterfallHeight,
                  kMaxWaterfallHeight);

    for (const Window window :
         {Window::Vfo, Window::Reception, Window::Bands, Window::Keyer, Window::Clock, Window::Menu,
          Window::MemoryManager, Window::Config, Window::Help, Window::CsvBackup, Window::Gains})
        bind_show_flag(visit, settings.shown, window);

    schema_detail::bind_window_sizes(visit, settings.window_geometry);
    schema_detail::bind_window_positions(visit, settings.window_geometry);

    bind_setting(visit, "tx_lock", radio.tx_lock, false);
    bind_setting(visit, "usb_rx_level", radio.usb_rx_level, defaults.usb_rx_level);
    bind_setting(visit, "usb_tx_level", radio.usb_tx_level, defaults.usb_tx_level);
    bind_in_range(visit, "active_vfo", radio.active_vfo, 0, 0, 1);
    bind_setting(visit, "split_active", radio.split_active, false);

    auto& a = radio.vfos[0];
    auto& b = radio.vfos[1];
    bind_setting(visit, "frequency_a", a.hz, current.hz);
    bind_setting(visit, "frequency_b", b.hz, current.hz);
    bind_setting(visit, "mode_a", a.mode, current.mode, RadioMode::Usb);
    bind_setting(visit, "mode_b", b.mode, current.mode, RadioMode::Usb);
    bind_in_range(visit, "filter_a", a.filter, current.filter, 1, 3);
    bind_in_range(visit, "filter_b", b.filter, current.filter, 1, 3);
    bind_setting(visit, "is_data_mode_a", a.data, current.data, false);
    bind_setting(visit, "is_data_mode_b", b.data, current.data, false);

    bind_setting(visit, "connection_mode", settings.connection_mode, ConnectionMode::Local);
    bind_in_range(visit, "network_server_port", settings.network_server_port, 50005, 1, 65535);
    bind_setting(visit, "network_client_ip", settings.network_client_ip, std::string("127.0.0.1"));

    schema_detail::bind_keyer_slots(visit, state.keyer);

    bind_setting(visit, "keyer_chosen_device", state.keyer.keyer_chosen_device,
                 std::string("Sélection automatique"));
    bind_setting(visit, "proxy_port_name", settings.proxy_port_name, std::string());
    bind_setting(visit, "network_allowed_peers", settings.network_allowed_peers,
                 std::string(kDefaultAllowedPeers));
}

} // namespace tavirex
