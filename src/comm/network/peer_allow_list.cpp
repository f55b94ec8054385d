/*
 * Parses text into address ranges and tests peers against them. IPv4 and IPv6 entries are stored
 * in one 16-byte form, so a single prefix comparison serves both; a peer matching no range is
 * refused.
 */
#include "comm/network/peer_allow_list.h"

#include "comm/port_list.h"

#include <arpa/inet.h>
#include <charconv>
#include <cstring>
#include <optional>

namespace tavirex {
namespace {

std::optional<unsigned> parse_bits(std::string_view text, unsigned max) {
    unsigned value = 0;
    const auto* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    // The number must fill the whole text: 24x is rejected, as is 33 for an IPv4 range.
    if (text.empty() || ec != std::errc{} || ptr != end || value > max) return std::nullopt;
    return value;
}

std::optional<AddressRange> parse_range(std::string_view entry) {
    const auto slash = entry.find('/');
    const std::string host(entry.substr(0, slash));
    AddressRange range;
    bool v4 = false;
    in_addr a4{};
    in6_addr a6{};
    if (inet_pton(AF_INET, host.c_str(), &a4) == 1) {
        v4 = true;
        range.base[10] = 0xFF;
        range.base[11] = 0xFF;
        std::memcpy(range.base.data() + 12, &a4, 4);
    } else if (inet_pton(AF_INET6, host.c_str(), &a6) == 1) {
        std::memcpy(range.base.data(), &a6, 16);
    } else {
        return std::nullopt;
    }
    const unsigned max = v4 ? 32 : 128;
    unsigned bits = max;
    if (slash != std::string_view::npos) {
        const auto parsed = parse_bits(entry.substr(slash + 1), max);
        if (!parsed) return std::nullopt;
        bits = *parsed;
    }
    range.prefix_bits = v4 ? bits + 96 : bits;
    return range;
}

bool in_range(const std::array<std::uint8_t, 16>& address, const AddressRange& range) {
    unsigned bits = range.prefix_bits;
    for (std::size_t i = 0; i < 16 && bits > 0; ++i) {
        const unsigned take = bits >= 8 ? 8 : bits;
        const auto mask = static_cast<std::uint8_t>(0xFF << (8 - take));
        if ((address[i] & mask) != (range.base[i] & mask)) return false;
        bits -= take;
    }
    return true;
}

} // namespace

bool PeerAllowList::allows(const SocketAddress& peer) const {
    const auto bytes = peer.ipv6_bytes();
    if (!bytes) return false;
    for (const auto& range : ranges)
        if (in_range(*bytes, range)) return true;
    return false;
}

PeerAllowList parse_peer_allow_list(std::string_view text) {
    std::string separated(text);
    for (char& c : separated)
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r') c = ',';
    auto entries = split_port_list(separated);
    // Only a text without entries falls back to the defaults; one whose entries are all unreadable
    // yields no ranges and so admits nobody.
    if (entries.empty()) entries = split_port_list(std::string(kDefaultAllowedPeers));
    PeerAllowList list;
    for (const auto& entry : entries) {
        if (auto range = parse_range(entry))
            list.ranges.push_back(*range);
        else
            list.unreadable.push_back(entry);
    }
    return list;
}

} // namespace tavirex
