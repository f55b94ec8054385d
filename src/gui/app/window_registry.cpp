#include "gui/app/window_registry.h"

#include <fmt/format.h>

namespace tavirex {

std::string window_title(const WindowRow& window,
                         const std::function<std::string(std::string_view)>& translate,
                         std::string_view version) {
    if (window.title_key.empty()) return std::string(window.title_pattern);
    // The patterns are fixed texts of the registry; a translation is only ever an argument, never a pattern.
    return fmt::format(fmt::runtime(window.title_pattern), translate(window.title_key), version);
}

} // namespace tavirex
