/*
 * Applies the configuration form's changes to the state and restarts the audio bridges they
 * affect. The choose_ functions compare first and return false for an equal value, so the caller
 * knows when to save. choose_renderer differs: it writes its single key to the settings store
 * itself. The restart functions are given only the state, so a new device must be stored there
 * before they are called.
 */
#include "gui/windows/config/config_edits.h"

#include "database/settings_store.h"
#include "gui/app/audio_hooks.h"
#include "gui/app/settings/persist_settings.h"
#include "gui/windows/config/config_choices.h"

namespace tavirex {

bool choose_connection_mode(AppState& state, ConnectionMode mode) {
    if (state.settings.connection_mode == mode) return false;
    state.settings.connection_mode = mode;
    return true;
}

bool choose_radio_model(AppState& state, RadioModel model) {
    // This return also protects a speed set by hand: choosing the model already held does not
    // bring back its default speed.
    if (state.settings.selected_radio == model) return false;
    state.settings.selected_radio = model;
    state.settings.baud_rate = radio_model_info(model).default_baud_rate;
    return true;
}

bool choose_baud_rate(AppState& state, std::uint32_t baud_rate) {
    if (state.settings.baud_rate == baud_rate) return false;
    state.settings.baud_rate = baud_rate;
    return true;
}

bool choose_text(std::string& field, std::string_view value) {
    if (field == value) return false;
    field.assign(value);
    return true;
}

bool commit_tcp_port(AppState& state, std::string_view text) {
    const auto port = parse_tcp_port(text);
    if (!port) return false;
    // A valid text saves even when it names the stored port, as the typed form may differ ("+80", "080").
    state.settings.network_server_port = *port;
    return true;
}

void refresh_serial_ports(AppState& state) {
    // When no listing callback is set, the previous list stays.
    if (state.services.list_serial_ports) state.link.serial_port_list = state.services.list_serial_ports();
}

bool choose_performance_profile(AppState& state, PerformanceProfile profile) {
    if (state.settings.performance_profile == profile) return false;
    state.settings.performance_profile = profile;
    return true;
}

bool choose_language(AppState& state, std::string_view code) {
    return choose_text(state.language_config.active_language, code);
}

std::string stored_renderer_text() {
    const SettingsMap settings = load_settings();
    const auto it = settings.find("graphics_renderer");
    return it == settings.end() ? std::string(kOpenGlRendererText) : it->second;
}

Renderer shown_renderer(std::string_view stored) {
    return stored == kGpuApiRendererText ? Renderer::GpuApi : Renderer::OpenGl;
}

bool choose_renderer(std::string_view stored, Renderer chosen) {
    // Compares renderers, not texts: an unknown stored text counts as OpenGL, so choosing OpenGL
    // then writes nothing and the text stays.
    if (shown_renderer(stored) == chosen) return false;
    const SettingPair pair{"graphics_renderer", std::string(renderer_text(chosen))};
    (void)save_settings(std::span<const SettingPair>(&pair, 1));
    return true;
}

void set_rx_monitoring(AppState& state, bool on) {
    state.settings.rx_audio_monitor = on;
    // Saved before the bridge is touched, so the save does not depend on how the start goes.
    persist_settings(state);
    if (on)
        (void)start_rx_bridge(state);
    else
        stop_rx_bridge(state);
}

void restart_rx_bridge_after_device_change(AppState& state) {
    // A bridge that is not running is not started here, even with monitoring on.
    if (!state.settings.rx_audio_monitor || !state.audio.rx_bridge) return;
    stop_rx_bridge(state);
    (void)start_rx_bridge(state);
}

void restart_tx_bridge_after_device_change(AppState& state) {
    // The transmit side depends on `ptt` instead of a setting: while it is off, nothing is stopped
    // or started.
    if (!state.radio.ptt || !state.audio.tx_bridge) return;
    stop_tx_bridge(state);
    (void)start_tx_bridge(state);
}

} // namespace tavirex
