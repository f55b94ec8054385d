#pragma once
// The serial port a first start offers: the first port the system lists, else the usual name of a USB
// serial adapter.

#include <string>
#include <vector>

namespace tavirex {

inline constexpr const char* kNoPortFallback = "/dev/ttyUSB0";

std::string fallback_port_name(const std::vector<std::string>& ports);

} // namespace tavirex
