#include "gui/app/imported_settings.h"

#include "gui/app/loaded_settings.h"
#include "gui/app/serial_port_choice.h"
#include "gui/app/settings/settings_binding.h"
#include "gui/app/tuning.h"
#include "gui/app/waterfall.h"

#include <algorithm>
#include <cstdint>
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

void move_open_windows(const AppState& state, WindowCommands& windows) {
    for (const Window window : kSavedGeometryOrder) {
        const WindowGeometry& geometry = state.settings.window_geometry[window_index(window)];
        const std::string_view name = window_row(window).name;
        windows.set_outer_position(name, geometry.x, geometry.y);
        windows.set_inner_size(name, geometry.width, geometry.height);
    }
}

} // namespace

void apply_imported_settings(AppState& state, const SettingsMap& stored, WindowCommands& windows) {
    if (stored.empty()) return;
    const std::uint64_t running_frequency = state.radio.active().hz;
    const std::uint64_t running_width = state.scope.waterfall_width;
    const std::uint64_t running_height = state.scope.waterfall_height;
    // A running link keeps its kind and its radio, as the configuration window keeps them while connected.
    const ConnectionMode running_mode = state.settings.connection_mode;
    const RadioModel running_radio = state.settings.selected_radio;

    read_settings(state, stored, fallback_port_name(state.link.serial_port_list));
    if (state.link.connected) {
        state.settings.connection_mode = running_mode;
        state.settings.selected_radio = running_radio;
    }
    make_loaded_values_usable(state);
    (void)apply_minimum_window_sizes(state.settings);
    // Start-up reads the language itself; the running tables hold every language already.
    if (const auto language = stored.find("active_language"); language != stored.end())
        state.language_config.active_language = language->second;

    tune_to_imported_frequency(state, running_frequency);
    refresh_eibi_lists(state);
    apply_waterfall(state, running_width, running_height);
    load_keyer(state);

    // Windows not drawn yet open at their imported geometry; the open ones are moved there now.
    state.ui.alive = {};
    move_open_windows(state, windows);
}

} // namespace tavirex
