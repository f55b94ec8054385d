/*
 * Holds a socket address in a sockaddr_storage and converts it to and from text. Parsing and the
 * wildcard builders fill a sockaddr_in or sockaddr_in6 and pass it to from_native, which copies it
 * in; the readers then choose their cast by family(). Ports are turned to network byte order on
 * the way in and back on the way out. A default-constructed address gives port 0, the host "?" and
 * no IPv6 bytes.
 */
#include "platform/socket_address.h"

#include <arpa/inet.h>
#include <charconv>
#include <cstring>
#include <fmt/format.h>
#include <netinet/in.h>

namespace tavirex {
namespace {

// Takes decimal digits alone: "80x" fails because ptr stops before the end, 70000 fails the range
// check, and a number too large for unsigned fails through ec.
std::optional<std::uint16_t> parse_port(std::string_view text) {
    unsigned value = 0;
    const auto* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (text.empty() || ec != std::errc{} || ptr != end || value > 65535) return std::nullopt;
    return static_cast<std::uint16_t>(value);
}

Error bad_address(std::string_view text) {
    return make_error(fmt::format("adresse « {} » illisible (attendu : a.b.c.d:port ou [ipv6]:port)", text));
}

bool is_v4_mapped(const in6_addr& a) {
    static constexpr std::array<std::uint8_t, 12> prefix{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF};
    return std::memcmp(a.s6_addr, prefix.data(), prefix.size()) == 0;
}

} // namespace

SocketAddress SocketAddress::from_native(const sockaddr* address, socklen_t length) {
    SocketAddress out;
    // A length beyond the storage is cut so the copy cannot run past it, and length_ records the
    // bytes really copied.
    const auto n = std::min<std::size_t>(length, sizeof(out.storage_));
    std::memcpy(&out.storage_, address, n);
    out.length_ = static_cast<socklen_t>(n);
    return out;
}

SocketAddress SocketAddress::ipv4_any(std::uint16_t port) {
    sockaddr_in v4{};
    v4.sin_family = AF_INET;
    v4.sin_port = htons(port);
    v4.sin_addr.s_addr = htonl(INADDR_ANY);
    return from_native(reinterpret_cast<const sockaddr*>(&v4), sizeof(v4));
}

SocketAddress SocketAddress::ipv6_any(std::uint16_t port) {
    sockaddr_in6 v6{};
    v6.sin6_family = AF_INET6;
    v6.sin6_port = htons(port);
    v6.sin6_addr = in6addr_any;
    return from_native(reinterpret_cast<const sockaddr*>(&v6), sizeof(v6));
}

std::uint16_t SocketAddress::port() const {
    if (family() == AF_INET) return ntohs(reinterpret_cast<const sockaddr_in*>(&storage_)->sin_port);
    if (family() == AF_INET6) return ntohs(reinterpret_cast<const sockaddr_in6*>(&storage_)->sin6_port);
    return 0;
}

std::string SocketAddress::host_text() const {
    char buffer[INET6_ADDRSTRLEN] = {};
    if (family() == AF_INET) {
        inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in*>(&storage_)->sin_addr, buffer,
                  sizeof(buffer));
        return buffer;
    }
    if (family() == AF_INET6) {
        const in6_addr& a = reinterpret_cast<const sockaddr_in6*>(&storage_)->sin6_addr;
        if (is_v4_mapped(a)) {
            // The IPv4 part is the last 4 of the 16 bytes.
            inet_ntop(AF_INET, a.s6_addr + 12, buffer, sizeof(buffer));
            return buffer;
        }
        inet_ntop(AF_INET6, &a, buffer, sizeof(buffer));
        return buffer;
    }
    return "?";
}

std::string SocketAddress::text() const {
    const std::string host = host_text();
    if (family() == AF_INET6 && host.find(':') != std::string::npos)
        return fmt::format("[{}]:{}", host, port());
    return fmt::format("{}:{}", host, port());
}

std::optional<std::array<std::uint8_t, 16>> SocketAddress::ipv6_bytes() const {
    std::array<std::uint8_t, 16> out{};
    if (family() == AF_INET) {
        out[10] = 0xFF;
        out[11] = 0xFF;
        std::memcpy(out.data() + 12, &reinterpret_cast<const sockaddr_in*>(&storage_)->sin_addr, 4);
        return out;
    }
    if (family() == AF_INET6) {
        std::memcpy(out.data(), &reinterpret_cast<const sockaddr_in6*>(&storage_)->sin6_addr, 16);
        return out;
    }
    return std::nullopt;
}

Result<SocketAddress> parse_socket_address(std::string_view text) {
    // The last colon splits off the port, because an IPv6 host holds colons itself:
    // "[fe80::1]:50005" gives "[fe80::1]" and 50005. Without brackets, "fe80::1" splits into
    // "fe80:" and 1, and the host then fails as IPv4.
    const auto colon = text.rfind(':');
    if (colon == std::string_view::npos) return bad_address(text);
    const auto port = parse_port(text.substr(colon + 1));
    if (!port) return bad_address(text);
    std::string_view host = text.substr(0, colon);
    if (host.size() >= 2 && host.front() == '[' && host.back() == ']') {
        const std::string inner(host.substr(1, host.size() - 2));
        sockaddr_in6 v6{};
        v6.sin6_family = AF_INET6;
        v6.sin6_port = htons(*port);
        if (inet_pton(AF_INET6, inner.c_str(), &v6.sin6_addr) != 1) return bad_address(text);
        return SocketAddress::from_native(reinterpret_cast<const sockaddr*>(&v6), sizeof(v6));
    }
    const std::string v4_text(host);
    sockaddr_in v4{};
    v4.sin_family = AF_INET;
    v4.sin_port = htons(*port);
    // inet_pton takes only the four-part dotted form, so "10.1" or a name never reads as an address.
    if (inet_pton(AF_INET, v4_text.c_str(), &v4.sin_addr) != 1) return bad_address(text);
    return SocketAddress::from_native(reinterpret_cast<const sockaddr*>(&v4), sizeof(v4));
}

} // namespace tavirex
