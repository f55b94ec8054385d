/*
 * Answers questions about rows of the window table: finding one by viewport name, composing its
 * title and fetching its saved-geometry facts. The geometry functions follow the row's optional
 * WindowId into the settings' tables and return nothing when it is absent.
 */
#include "gui/view_layout/window_table.h"

#include "gui/app/floating_windows.h"

#include <fmt/format.h>

namespace tavirex {

const WindowDescription* find_window_description(std::string_view name) {
    // The result points into the constant table, so it stays valid for the whole run and is not to
    // be freed.
    for (const auto& window : kWindowTable)
        if (window.name == name) return &window;
    return nullptr;
}

std::string window_title(const WindowDescription& window,
                         const std::function<std::string(std::string_view)>& translate,
                         std::string_view version) {
    if (window.title_key.empty()) return std::string(window.title_pattern);
    // The patterns are fixed texts of the table; a translation is only ever an argument, never a pattern.
    return fmt::format(fmt::runtime(window.title_pattern), translate(window.title_key), version);
}

std::optional<WindowGeometry> default_geometry(const WindowDescription& window) {
    if (!window.geometry) return std::nullopt;
    return window_geometry_info(*window.geometry).initial;
}

std::optional<shell::Vec2> stored_minimum(const WindowDescription& window) {
    if (!window.geometry) return std::nullopt;
    const auto& info = window_geometry_info(*window.geometry);
    return shell::Vec2{info.min_width, info.min_height};
}

std::optional<shell::Vec2> reset_size(const WindowDescription& window) {
    if (!window.geometry) return std::nullopt;
    // The reset size is looked up through floating_window_info, while the defaults and minimums
    // above use window_geometry_info.
    const auto& info = floating_window_info(*window.geometry);
    return shell::Vec2{info.reset_width, info.reset_height};
}

} // namespace tavirex
