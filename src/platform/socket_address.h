#pragma once
// Numeric IPv4 and IPv6 socket addresses: parsed from "a.b.c.d:port" or "[v6]:port", never resolved by name,
// and written back in the same form.

#include "platform/result.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <sys/socket.h>

namespace tavirex {

class SocketAddress {
  public:
    SocketAddress() = default;
    static SocketAddress from_native(const sockaddr* address, socklen_t length);
    static SocketAddress ipv4_any(std::uint16_t port);
    static SocketAddress ipv6_any(std::uint16_t port);

    const sockaddr* native() const { return reinterpret_cast<const sockaddr*>(&storage_); }
    socklen_t native_length() const { return length_; }
    int family() const { return storage_.ss_family; }
    std::uint16_t port() const;

    // "192.168.1.5:50005" or "[fe80::1]:50005".
    std::string text() const;
    // The address alone, with an IPv4-mapped IPv6 address written as IPv4: "192.168.1.5", "fe80::1".
    std::string host_text() const;
    // The 16 bytes of the address as IPv6 (an IPv4 address as ::ffff:a.b.c.d); none for another family.
    std::optional<std::array<std::uint8_t, 16>> ipv6_bytes() const;

  private:
    sockaddr_storage storage_{};
    socklen_t length_ = 0;
};

// Reads "a.b.c.d:port" or "[ipv6]:port" (port 0 to 65535); anything else, a host name included, is an error
// whose text says what was wrong.
Result<SocketAddress> parse_socket_address(std::string_view text);

} // namespace tavirex
