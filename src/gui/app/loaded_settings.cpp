/*
 * Brings freshly loaded state into usable form: sizes and window geometry are forced into bounds,
 * the scope gets its starting values, the waterfall is rebuilt from its saved rows and the keyer
 * slots are clamped. load_waterfall reads the rows with the scope's width and height, so
 * make_loaded_values_usable belongs before it.
 */
#include "gui/app/loaded_settings.h"

#include "gui/app/audio_hooks.h"
#include "gui/app/waterfall.h"
#include "gui/app/waterfall_history.h"

namespace tavirex {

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
    // With the texture dropped, the dirty flag marks the picture as still to be brought up to
    // date.
    scope.texture.reset();
    scope.waterfall_dirty = true;
}

void load_waterfall(ScopeState& scope) {
    reset_waterfall_picture(scope);
    scope.waterfall_history.clear();
    // When no rows can be read, the reset picture and the empty history simply stay.
    if (auto rows = read_waterfall_history(kWaterfallHistoryFile, scope.waterfall_width, scope.waterfall_height)) {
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

} // namespace tavirex
