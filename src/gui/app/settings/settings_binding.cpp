/*
 * Moves settings between their stored texts and the application state by passing different
 * visitors to `visit_settings`: a reader, a writer and a key collector, which therefore agree on
 * keys and order. A read first builds the context of outside defaults, then walks the schema, then
 * settles the scope flag. Window sizes also have their own minimum check and their own list of
 * pairs.
 */
#include "gui/app/settings/settings_binding.h"

#include <cstdio>
#include <fmt/format.h>

namespace tavirex {
namespace {

// Lists the keys without reading or writing anything.
struct KeyCollector {
    std::vector<std::string>& keys;
    template <class T> void operator()(const Setting<T>& setting, const T&) const {
        // Copies the text, because a key may view a temporary string that is gone after the visit,
        // as the window keys do.
        keys.emplace_back(setting.key);
    }
};

} // namespace

void report_setting_out_of_bounds(std::string_view key, std::string_view stored) {
    std::fputs(fmt::format("⚠️ Réglage {} hors limites (« {} ») : valeur par défaut utilisée.\n",
                           key, stored)
                   .c_str(),
               stdout);
    std::fflush(stdout);
}

SettingsContext settings_context(const SettingsMap& stored, std::string_view fallback_port_name) {
    SettingsContext context;
    context.fallback_port_name = fallback_port_name;
    // The default speed follows the stored model text itself, not the model it parses to.
    const auto radio = stored.find("selected_radio");
    // With no stored model, or an unrecognised one, the context keeps its own 115200.
    if (radio != stored.end())
        if (const auto model = radio_model_from_text(radio->second))
            context.default_baud_rate = radio_model_info(*model).default_baud_rate;
    return context;
}

void read_settings(AppState& state, const SettingsMap& stored, std::string_view fallback_port_name,
                   MissingSetting missing) {
    const SettingsReader reader(stored, missing);
    visit_settings(state, reader, settings_context(stored, fallback_port_name));
    // Runs after the walk, when both flags have their final values, whether read, defaulted or
    // kept.
    state.scope.enabled = state.scope.enabled && state.settings.shown[Window::Scope];
}

SettingPairs settings_pairs(const AppState& state) {
    SettingPairs pairs;
    // Only saves reallocations; the list still grows if the schema gets longer.
    pairs.reserve(212);
    const SettingsWriter writer(pairs);
    // An empty context is enough, since the writer uses the key, the field and the write minimum
    // but no defaults.
    visit_settings(state, writer, SettingsContext{});
    return pairs;
}

bool apply_minimum_window_sizes(PersistedSettings& settings) {
    bool changed = false;
    for (const Window window : kSavedGeometryOrder) {
        const WindowSize minimum = window_row(window).geometry->stored_minimum;
        auto& geometry = settings.window_geometry[window_index(window)];
        // One short side replaces both: with a minimum of 300 by 200, a window of 900 by 150
        // becomes 300 by 200.
        if (geometry.width < minimum.width || geometry.height < minimum.height) {
            geometry.width = minimum.width;
            geometry.height = minimum.height;
            changed = true;
        }
    }
    return changed;
}

// Unlike SettingsWriter, this does not raise sizes to the minimum; call
// `apply_minimum_window_sizes` first if that is wanted.
SettingPairs window_size_pairs(const PersistedSettings& settings) {
    SettingPairs pairs;
    for (const Window window : kSavedGeometryOrder) {
        const auto& geometry = settings.window_geometry[window_index(window)];
        pairs.emplace_back(window_setting_key(window, GeometryField::Width),
                           format_setting_value(geometry.width));
        pairs.emplace_back(window_setting_key(window, GeometryField::Height),
                           format_setting_value(geometry.height));
    }
    return pairs;
}

std::vector<std::string> setting_keys() {
    std::vector<std::string> keys;
    // The walk needs a state to bind fields to, but the collector ignores their values, so a
    // default one serves.
    const AppState state;
    const KeyCollector collector{keys};
    visit_settings(state, collector, SettingsContext{});
    return keys;
}

} // namespace tavirex
