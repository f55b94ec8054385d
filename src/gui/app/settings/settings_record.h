#pragma once
// Every persisted value in one plain record, under the names of its settings keys. The settings schema binds
// keys to fields by these member names, so the application state, which holds the same members, is read and
// written by that same schema; this record serves code that needs the values without the whole state.

#include "comm/radio_mode.h"
#include "comm/radio_model.h"
#include "gui/app/language/language_config.h"
#include "gui/app/settings/keyer_slot.h"
#include "gui/app/settings/performance_profile.h"
#include "gui/app/settings/theme.h"
#include "gui/app/settings/window_geometry.h"

#include <cstdint>
#include <string>

namespace tavirex {

struct ScopeSettings {
    bool scope_show_window = false;
    bool scope_enabled = false;
    std::uint32_t scope_span = 0;
    float scope_waterfall_offset = 0;
    float scope_waterfall_gain = 0;
    std::uint8_t scope_waterfall_palette = 0;
    std::uint64_t scope_waterfall_width = 0;
    std::uint64_t scope_waterfall_height = 0;
    bool operator==(const ScopeSettings&) const = default;
};

struct KeyerSettings {
    KeyerSlots slots{};
    std::string keyer_chosen_device;
    bool operator==(const KeyerSettings&) const = default;
};

// Zero-initialised; `read_settings` fills it with the stored values and the defaults.
struct SettingsRecord {
    // Link and radio.
    RadioModel selected_radio = RadioModel::Ic7300;
    std::string port_name;
    std::uint32_t baud_rate = 0;
    std::string proxy_port_name;
    ConnectionMode connection_mode = ConnectionMode::Local;
    std::uint16_t network_server_port = 0;
    std::string network_client_ip;

    // Remembered radio state: the current VFO, then both VFOs.
    std::uint64_t frequency = 0;
    RadioMode mode = RadioMode::Usb;
    std::uint8_t filter = 0;
    bool is_data_mode = false;
    std::uint64_t vfo_step = 0;
    std::uint8_t af_gain = 0;
    std::uint8_t rf_gain = 0;
    std::uint8_t squelch = 0;
    std::uint8_t mic_gain = 0;
    std::uint8_t rf_power = 0;
    std::uint8_t comp_level = 0;
    std::uint8_t monitor_level = 0;
    std::uint8_t preamp = 0;
    bool attenuator = false;
    std::uint8_t agc = 0;
    bool tuner = false;
    bool noise_blanker = false;
    bool noise_reduction = false;
    std::uint8_t noise_blanker_level = 0;
    std::uint8_t noise_reduction_level = 0;
    bool tx_lock = false;
    std::uint8_t usb_rx_level = 0;
    std::uint8_t usb_tx_level = 0;
    std::uint8_t active_vfo = 0;
    bool split_active = false;
    std::uint64_t frequency_a = 0;
    std::uint64_t frequency_b = 0;
    RadioMode mode_a = RadioMode::Usb;
    RadioMode mode_b = RadioMode::Usb;
    std::uint8_t filter_a = 0;
    std::uint8_t filter_b = 0;
    bool is_data_mode_a = false;
    bool is_data_mode_b = false;

    // Appearance, language and audio.
    Theme selected_theme = Theme::Dark;
    PerformanceProfile performance_profile = PerformanceProfile::Standard;
    LanguageConfig language_config; // only `active_language` is a setting
    std::string audio_input_device;
    std::string audio_output_device;
    std::string audio_monitor_device;
    std::string audio_mic_device;
    bool rx_audio_monitor = false;

    ScopeSettings scope;

    // Windows.
    bool show_vfo_window = false;
    bool show_mid_window = false;
    bool show_right_window = false;
    bool show_keyer_window = false;
    bool show_clock_window = false;
    bool show_menu_window = false;
    bool show_mem_manager = false;
    bool show_config_window = false;
    bool show_info_window = false;
    bool show_csv_manager = false;
    bool show_gains_window = false;
    WindowGeometries window_geometry{};

    KeyerSettings keyer;
};

} // namespace tavirex
