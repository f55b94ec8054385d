#pragma once
// This PC's own IPv4 address as text, found once per run: the main bar shows it in Server mode.

#include <string>

namespace tavirex {

// Dotted decimal with no port, or "127.0.0.1" when none can be found. Worked out on the first call (which
// never waits on the network: a UDP connect sends nothing) and returned unchanged afterwards; safe from any
// thread.
std::string local_ip_address();

} // namespace tavirex
