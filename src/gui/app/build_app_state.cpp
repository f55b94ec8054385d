#include "gui/app/build_app_state.h"

#include "database/database.h"
#include "database/eibi.h"
#include "database/settings_store.h"
#include "gui/app/audio_hooks.h"
#include "gui/app/info_text.h"
#include "gui/app/serial_port_choice.h"
#include "gui/app/settings/settings_binding.h"
#include "gui/app/waterfall.h"
#include "gui/app/waterfall_history.h"

#include <cstdio>

namespace tavirex {
namespace {

// Stored values that would make the picture allocation absurd, or the window system's conversions undefined,
// are replaced as they are loaded.
void make_loaded_values_usable(AppState& state) {
    state.scope.waterfall_width = clamp_waterfall_width(state.scope.waterfall_width);
    state.scope.waterfall_height = clamp_waterfall_height(state.scope.waterfall_height);
    for (const Window window : kSavedGeometryOrder) {
        auto& geometry = state.settings.window_geometry[window_index(window)];
        geometry = sanitize_geometry(window, geometry);
    }
}

void prepare_scope(AppState& state) {
    ScopeState& scope = state.scope;
    scope.center_frequency = state.radio.active().hz;
    scope.stamp = state.now();
    scope.texture.reset();
    scope.waterfall_dirty = true;
}

// A black picture of the stored size, then the kept lines of the last run painted into it.
void load_waterfall(ScopeState& scope) {
    reset_waterfall_picture(scope);
    scope.waterfall_history.clear();
    if (auto rows =
            read_waterfall_history(kWaterfallHistoryFile, scope.waterfall_width, scope.waterfall_height)) {
        scope.waterfall_history = std::move(*rows);
        render_waterfall(scope);
    }
}

void load_keyer(AppState& state) {
    KeyerState& keyer = state.keyer;
    keyer.window_shown = state.settings.shown[Window::Keyer];
    // The settings table may hold any number; the loop and the editor only ever see lengths in bounds.
    for (KeyerSlot& slot : keyer.slots)
        slot = clamped_keyer_slot(std::move(slot));
    keyer.routing_status = "Recherche...";
    update_routing_status(keyer);
}

void enforce_minimum_window_sizes(AppState& state) {
    if (!apply_minimum_window_sizes(state.settings)) return;
    (void)save_settings(window_size_pairs(state.settings));
    std::fputs(kMinimumSizeCorrectedLine, stdout);
    std::fflush(stdout);
}

} // namespace

AppState build_app_state(AppServices services) {
    AppState state;
    state.services = std::move(services);

    state.link.serial_port_list = state.services.list_serial_ports();
    const std::string fallback_port = fallback_port_name(state.link.serial_port_list);
    state.lists.memory_list = init_database();

    read_settings(state, load_settings(), fallback_port);
    make_loaded_values_usable(state);

    state.radio.last_sent_frequency = state.radio.active().hz;
    state.ui.eibi_search_text.clear();
    state.lists.eibi_results = search_eibi("", state.radio.active().hz);
    state.lists.nearby_stations = eibi_near_frequency(state.radio.active().hz);

    prepare_scope(state);
    load_keyer(state);
    load_waterfall(state.scope);
    state.ui.info_text = load_info_text(kInfoTextFile);
    enforce_minimum_window_sizes(state);

    const Instant now = state.now();
    state.link.last_frequency_send = now;
    state.link.last_local_change = now;
    state.link.status_text = kReadyStatusText;
    return state;
}

} // namespace tavirex
