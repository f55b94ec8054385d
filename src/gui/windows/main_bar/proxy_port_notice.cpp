#include "gui/windows/main_bar/proxy_port_notice.h"

#include <fmt/format.h>
#include <fmt/ranges.h>

namespace tavirex {

std::string proxy_port_notice(const std::vector<std::string>& down) {
    if (down.empty()) return {};
    if (down.size() == 1) return fmt::format("Port CAT {} perdu", down.front());
    return fmt::format("Ports CAT {} perdus", fmt::join(down, ", "));
}

StatusLine with_proxy_port_notice(StatusLine line, const AppState& state) {
    if (!state.link.connected || !state.link.proxy_health) return line;
    const std::string notice = proxy_port_notice(state.link.proxy_health->down());
    if (!notice.empty()) line.text += fmt::format(" — {}", notice);
    return line;
}

} // namespace tavirex
