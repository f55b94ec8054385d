#pragma once
// The main bar's word on the virtual CAT ports that are down: a CAT program there finds no radio until
// its port is back.

#include "gui/app/app_state.h"
#include "gui/windows/main_bar/main_bar_status.h"

#include <string>
#include <vector>

namespace tavirex {

// "Port CAT {} perdu", "Ports CAT {}, {} perdus" in the operator's language; empty when none is down.
std::string proxy_port_notice(const LanguageConfig& language, const std::vector<std::string>& down);

// The status line with the notice of the link's proxy ports that are down after it; the line then takes the
// warning colour, as a port lost is no normal state.
StatusLine with_proxy_port_notice(StatusLine line, const AppState& state);

} // namespace tavirex
