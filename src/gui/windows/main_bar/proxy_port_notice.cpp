/*
 * Words the notice for the proxy ports that are down and appends it to a finished status line,
 * which stays untouched when there is nothing to tell.
 */
#include "gui/windows/main_bar/proxy_port_notice.h"

#include "gui/app/language/fill_in.h"

#include <fmt/format.h>
#include <fmt/ranges.h>

namespace tavirex {

std::string proxy_port_notice(const LanguageConfig& language, const std::vector<std::string>& down) {
    if (down.empty()) return {};
    if (down.size() == 1) return tr_fill(language, "msg_cat_port_lost", {down.front()});
    return tr_fill(language, "msg_cat_ports_lost", {fmt::format("{}", fmt::join(down, ", "))});
}

StatusLine with_proxy_port_notice(StatusLine line, const AppState& state) {
    if (!state.link.connected || !state.link.proxy_health) return line;
    const std::string notice = proxy_port_notice(state.language_config, state.link.proxy_health->down());
    if (notice.empty()) return line;
    // Added at the end, so the byte offset of the line's elastic span still points at the port's
    // name.
    line.text += fmt::format(" — {}", notice);
    line.colour = kWarningColour;
    return line;
}

} // namespace tavirex
