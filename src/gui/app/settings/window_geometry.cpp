/*
 * Joins a window's key prefix to the suffix that the field's enum value indexes, so the suffixes
 * must keep GeometryField's order.
 */
#include "gui/app/settings/window_geometry.h"

#include <fmt/format.h>

namespace tavirex {

std::string window_setting_key(WindowId window, GeometryField field) {
    constexpr std::string_view kSuffixes[] = {"_window_width", "_window_height", "_window_x", "_window_y"};
    return fmt::format("{}{}", window_geometry_info(window).key_prefix,
                       kSuffixes[static_cast<std::size_t>(field)]);
}

} // namespace tavirex
