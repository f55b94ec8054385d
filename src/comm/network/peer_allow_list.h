#pragma once
// Which network peers may take the radio over the server: address ranges written "address/prefix" (a bare
// address is one host), separated by ',', ';' or spaces. By default only this PC and the local networks.

#include "platform/socket_address.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tavirex {

// Loopback, private (10/8, 172.16/12, 192.168/16), link-local, CGNAT (100.64/10), IPv6 ULA and link-local.
inline constexpr std::string_view kDefaultAllowedPeers =
    "127.0.0.0/8, 10.0.0.0/8, 172.16.0.0/12, 192.168.0.0/16, 169.254.0.0/16, 100.64.0.0/10, ::1/128, "
    "fc00::/7, "
    "fe80::/10";

struct AddressRange {
    std::array<std::uint8_t, 16> base{}; // IPv6 form; IPv4 ranges are IPv4-mapped
    unsigned prefix_bits = 0;            // of the 128
};

struct PeerAllowList {
    std::vector<AddressRange> ranges;
    std::vector<std::string> unreadable; // entries that are no range: they allow nobody

    bool allows(const SocketAddress& peer) const;
};

// A blank text gives the default list.
PeerAllowList parse_peer_allow_list(std::string_view text);

} // namespace tavirex
