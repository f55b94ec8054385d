#pragma once
// The settings schema: every key of the settings table, once, in the order the keys are written, with the
// field it belongs to, its default when missing and its fallback when the stored text does not parse.
//
// `visit_settings(record, visitor, context)` walks that table. The record is any type holding the persisted
// members under their key names (`SettingsRecord`, or the application state with its `scope`, `keyer`,
// `language_config` and `window_geometry` parts), so reading the state and writing it back go through the
// same list. The visitor is called as `visitor(setting, field)` with a `Setting<T>` and the field of type T
// (const when the record is const). Defaults that depend on other keys take the field already visited: the
// table lists `frequency` before `frequency_a`, so during a read the default of `frequency_a` is the value
// just read.

#include "comm/radio_mode.h"
#include "comm/radio_model.h"
#include "gui/app/settings/keyer_slot.h"
#include "gui/app/settings/performance_profile.h"
#include "gui/app/settings/theme.h"
#include "gui/app/settings/window_geometry.h"

#include <cstdint>
#include <fmt/format.h>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

namespace tavirex {

enum class SettingUse : std::uint8_t {
    ReadAndWrite,
    WriteOnly, // saved with the others but read by start-up itself (the language)
};

template <class T> struct Setting {
    std::string_view key;
    T default_value; // the key is missing
    T fallback;      // the stored text does not parse
    SettingUse use = SettingUse::ReadAndWrite;
    std::optional<T> write_minimum = {}; // window sizes are never written below their minimum
};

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

template <class Visitor, class Geometry> void bind_window_sizes(Visitor& visit, Geometry& windows) {
    for (const auto& info : kWindowGeometries) {
        auto& geometry = windows[window_index(info.window)];
        const std::string width = window_setting_key(info.window, GeometryField::Width);
        const std::string height = window_setting_key(info.window, GeometryField::Height);
        visit(Setting<float>{width, info.initial.width, info.initial.width, SettingUse::ReadAndWrite,
                             info.min_width},
              geometry.width);
        visit(Setting<float>{height, info.initial.height, info.initial.height, SettingUse::ReadAndWrite,
                             info.min_height},
              geometry.height);
    }
}

template <class Visitor, class Geometry> void bind_window_positions(Visitor& visit, Geometry& windows) {
    for (const auto& info : kWindowGeometries) {
        auto& geometry = windows[window_index(info.window)];
        bind_setting(visit, window_setting_key(info.window, GeometryField::X), geometry.x, info.initial.x);
        bind_setting(visit, window_setting_key(info.window, GeometryField::Y), geometry.y, info.initial.y);
    }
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

template <class Record, class Visitor>
void visit_settings(Record& r, Visitor& visit, const SettingsContext& context) {
    using schema_detail::bind_setting;

    bind_setting(visit, "selected_radio", r.selected_radio, RadioModel::Ic7300);
    bind_setting(visit, "selected_theme", r.selected_theme, Theme::Dark);
    bind_setting(visit, "performance_profile", r.performance_profile, PerformanceProfile::Standard);
    bind_setting(visit, "active_language", r.language_config.active_language, std::string("fr"),
                 std::string("fr"), SettingUse::WriteOnly);
    bind_setting(visit, "port_name", r.port_name, context.fallback_port_name);
    bind_setting(visit, "baud_rate", r.baud_rate, context.default_baud_rate, 115200u);

    bind_setting(visit, "audio_input_device", r.audio_input_device, std::string());
    bind_setting(visit, "audio_output_device", r.audio_output_device, std::string());
    bind_setting(visit, "audio_monitor_device", r.audio_monitor_device, std::string());
    bind_setting(visit, "audio_mic_device", r.audio_mic_device, std::string());
    bind_setting(visit, "rx_audio_monitor", r.rx_audio_monitor, false);

    bind_setting(visit, "frequency", r.frequency, 14074000u);
    bind_setting(visit, "mode", r.mode, RadioMode::Usb);
    bind_setting(visit, "filter", r.filter, 1);
    bind_setting(visit, "is_data_mode", r.is_data_mode, false);
    bind_setting(visit, "vfo_step", r.vfo_step, 10u);

    bind_setting(visit, "af_gain", r.af_gain, 60);
    bind_setting(visit, "rf_gain", r.rf_gain, 255);
    bind_setting(visit, "squelch", r.squelch, 0);
    bind_setting(visit, "mic_gain", r.mic_gain, 128);
    bind_setting(visit, "rf_power", r.rf_power, 255);
    bind_setting(visit, "comp_level", r.comp_level, 128);
    bind_setting(visit, "monitor_level", r.monitor_level, 128);
    bind_setting(visit, "preamp", r.preamp, 0);
    bind_setting(visit, "attenuator", r.attenuator, false);
    bind_setting(visit, "agc", r.agc, 2);
    bind_setting(visit, "tuner", r.tuner, false);
    bind_setting(visit, "noise_blanker", r.noise_blanker, false);
    bind_setting(visit, "noise_reduction", r.noise_reduction, false);
    bind_setting(visit, "noise_blanker_level", r.noise_blanker_level, 128);
    bind_setting(visit, "noise_reduction_level", r.noise_reduction_level, 128);

    bind_setting(visit, "scope_show_window", r.scope.scope_show_window, false);
    bind_setting(visit, "scope_enabled", r.scope.scope_enabled, false);
    bind_setting(visit, "scope_span", r.scope.scope_span, 50000u);
    bind_setting(visit, "scope_waterfall_offset", r.scope.scope_waterfall_offset, 25.0f);
    bind_setting(visit, "scope_waterfall_gain", r.scope.scope_waterfall_gain, 1.0f);
    bind_setting(visit, "scope_waterfall_palette", r.scope.scope_waterfall_palette, 0);
    bind_setting(visit, "scope_waterfall_width", r.scope.scope_waterfall_width, 475u);
    bind_setting(visit, "scope_waterfall_height", r.scope.scope_waterfall_height, 100u);

    bind_setting(visit, "show_vfo_window", r.show_vfo_window, true);
    bind_setting(visit, "show_mid_window", r.show_mid_window, true);
    bind_setting(visit, "show_right_window", r.show_right_window, true);
    bind_setting(visit, "show_keyer_window", r.show_keyer_window, false);
    bind_setting(visit, "show_clock_window", r.show_clock_window, false);
    bind_setting(visit, "show_menu_window", r.show_menu_window, false);
    bind_setting(visit, "show_mem_manager", r.show_mem_manager, false);
    bind_setting(visit, "show_config_window", r.show_config_window, false);
    bind_setting(visit, "show_info_window", r.show_info_window, false);
    bind_setting(visit, "show_csv_manager", r.show_csv_manager, false);
    bind_setting(visit, "show_gains_window", r.show_gains_window, false);

    schema_detail::bind_window_sizes(visit, r.window_geometry);
    schema_detail::bind_window_positions(visit, r.window_geometry);

    bind_setting(visit, "tx_lock", r.tx_lock, false);
    bind_setting(visit, "usb_rx_level", r.usb_rx_level, 128);
    bind_setting(visit, "usb_tx_level", r.usb_tx_level, 128);
    bind_setting(visit, "active_vfo", r.active_vfo, 0);
    bind_setting(visit, "split_active", r.split_active, false);

    bind_setting(visit, "frequency_a", r.frequency_a, r.frequency);
    bind_setting(visit, "frequency_b", r.frequency_b, r.frequency);
    bind_setting(visit, "mode_a", r.mode_a, r.mode, RadioMode::Usb);
    bind_setting(visit, "mode_b", r.mode_b, r.mode, RadioMode::Usb);
    bind_setting(visit, "filter_a", r.filter_a, r.filter);
    bind_setting(visit, "filter_b", r.filter_b, r.filter);
    bind_setting(visit, "is_data_mode_a", r.is_data_mode_a, r.is_data_mode, false);
    bind_setting(visit, "is_data_mode_b", r.is_data_mode_b, r.is_data_mode, false);

    bind_setting(visit, "connection_mode", r.connection_mode, ConnectionMode::Local);
    bind_setting(visit, "network_server_port", r.network_server_port, 50005);
    bind_setting(visit, "network_client_ip", r.network_client_ip, std::string("127.0.0.1"));

    schema_detail::bind_keyer_slots(visit, r.keyer);

    bind_setting(visit, "keyer_chosen_device", r.keyer.keyer_chosen_device,
                 std::string("Sélection automatique"));
    bind_setting(visit, "proxy_port_name", r.proxy_port_name, std::string());
}

} // namespace tavirex
