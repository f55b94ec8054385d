#include "gui/app/imported_settings.h"

#include "database/number_text.h"
#include "gui/app/loaded_settings.h"
#include "gui/app/serial_port_choice.h"
#include "gui/app/settings/settings_binding.h"
#include "gui/app/tuning.h"
#include "gui/app/waterfall.h"

#include <algorithm>
#include <cstdint>
#include <fmt/format.h>
#include <limits>

namespace tavirex {
namespace {

// The active VFO's stored frequency, tuned like an operator's change: clamped to the (possibly new) model and
// left for the per-frame push to send.
void tune_to_imported_frequency(AppState& state, std::uint64_t running) {
    Vfo& vfo = state.radio.active();
    const std::uint64_t imported = vfo.hz;
    vfo.hz = running;
    set_frequency(state, static_cast<std::int64_t>(
                             std::min<std::uint64_t>(imported, std::numeric_limits<std::int64_t>::max())));
}

void apply_waterfall(AppState& state, std::uint64_t running_width, std::uint64_t running_height) {
    ScopeState& scope = state.scope;
    if (scope.waterfall_width != running_width || scope.waterfall_height != running_height) {
        prepare_scope(state);
        load_waterfall(scope);
        return;
    }
    render_waterfall(scope); // palette, gain and offset may have changed
    scope.waterfall_dirty = true;
}

// The keys of the active VFO stand for it in a file without that VFO's own key (an older backup): "frequency"
// then tunes the active VFO. Its own key, when present, wins.
SettingsMap with_active_vfo_keys(const SettingsMap& file, std::uint8_t running_active_vfo) {
    SettingsMap values = file;
    std::uint8_t active = running_active_vfo;
    if (const auto found = file.find("active_vfo"); found != file.end())
        active =
            parse_integer<std::uint8_t>(found->second).value_or(0) == 1 ? 1 : 0; // as the schema reads it
    const char suffix = active == 0 ? 'a' : 'b';
    for (const std::string_view key : {"frequency", "mode", "filter", "is_data_mode"})
        if (const auto found = file.find(std::string(key)); found != file.end())
            values.try_emplace(fmt::format("{}_{}", key, suffix), found->second);
    return values;
}

// Whether the import changes the frequency the radio is to be on: the active VFO's, which VFO is active, or
// the model whose range bounds it.
bool names_active_frequency(const SettingsMap& values, std::uint8_t active_vfo) {
    return values.contains(active_vfo == 0 ? "frequency_a" : "frequency_b") ||
           values.contains("active_vfo") || values.contains("selected_radio");
}

void move_open_windows(const AppState& state, WindowCommands& windows) {
    for (const Window window : kSavedGeometryOrder) {
        const WindowGeometry& geometry = state.settings.window_geometry[window_index(window)];
        const std::string_view name = window_row(window).name;
        windows.set_outer_position(name, geometry.x, geometry.y);
        windows.set_inner_size(name, geometry.width, geometry.height);
    }
}

} // namespace

void apply_imported_settings(AppState& state, const SettingsMap& file, WindowCommands& windows) {
    if (file.empty()) return;
    const SettingsMap stored = with_active_vfo_keys(file, state.radio.active_vfo);
    const std::uint64_t running_frequency = state.radio.active().hz;
    const std::uint64_t running_width = state.scope.waterfall_width;
    const std::uint64_t running_height = state.scope.waterfall_height;
    // A running link keeps its kind and its radio, as the configuration window keeps them while connected.
    const ConnectionMode running_mode = state.settings.connection_mode;
    const RadioModel running_radio = state.settings.selected_radio;

    read_settings(state, stored, fallback_port_name(state.link.serial_port_list), MissingSetting::KeepsField);
    if (state.link.connected) {
        state.settings.connection_mode = running_mode;
        state.settings.selected_radio = running_radio;
    }
    make_loaded_values_usable(state);
    (void)apply_minimum_window_sizes(state.settings);
    // Start-up reads the language itself; the running tables hold every language already.
    if (const auto language = stored.find("active_language"); language != stored.end())
        state.language_config.active_language = language->second;

    if (names_active_frequency(stored, state.radio.active_vfo))
        tune_to_imported_frequency(state, running_frequency);
    refresh_eibi_lists(state);
    apply_waterfall(state, running_width, running_height);
    load_keyer(state);

    // Windows not drawn yet open at their imported geometry; the open ones are moved there now.
    state.ui.alive = {};
    move_open_windows(state, windows);
}

} // namespace tavirex
