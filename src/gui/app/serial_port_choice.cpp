/*
 * Picks the first listed port, or a fixed name without one.
 */
#include "gui/app/serial_port_choice.h"

namespace tavirex {

std::string fallback_port_name(const std::vector<std::string>& ports) {
    return ports.empty() ? std::string(kNoPortFallback) : ports.front();
}

} // namespace tavirex
