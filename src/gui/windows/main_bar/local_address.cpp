/*
 * Learns the address from the kernel's routing: a UDP socket is connected towards a public host,
 * and getsockname then tells which local address was picked for that route. Every step that fails
 * ends in the fallback.
 */
#include "gui/windows/main_bar/local_address.h"

#include <arpa/inet.h>
#include <array>
#include <cstring>
#include <mutex>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace tavirex {
namespace {

constexpr const char* kFallback = "127.0.0.1";
constexpr const char* kRouteProbe = "8.8.8.8"; // any public address: only the route to it matters
constexpr std::uint16_t kRouteProbePort = 80;

class UdpSocket {
  public:
    UdpSocket() : fd_(::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0)) {}
    ~UdpSocket() {
        if (fd_ >= 0) ::close(fd_);
    }
    // A copy would close the same descriptor twice.
    UdpSocket(const UdpSocket&) = delete;
    UdpSocket& operator=(const UdpSocket&) = delete;
    int fd() const { return fd_; }

  private:
    int fd_;
};

std::string discover_local_ip_address() {
    UdpSocket socket;
    if (socket.fd() < 0) return kFallback;
    sockaddr_in any{};
    any.sin_family = AF_INET;
    any.sin_addr.s_addr = htonl(INADDR_ANY);
    // The port is left at 0, so the kernel picks a free one.
    if (::bind(socket.fd(), reinterpret_cast<const sockaddr*>(&any), sizeof any) != 0) return kFallback;
    sockaddr_in probe{};
    probe.sin_family = AF_INET;
    probe.sin_port = htons(kRouteProbePort);
    if (::inet_pton(AF_INET, kRouteProbe, &probe.sin_addr) != 1) return kFallback;
    // Fails when there is no route, as on a PC that is offline.
    if (::connect(socket.fd(), reinterpret_cast<const sockaddr*>(&probe), sizeof probe) != 0)
        return kFallback;
    sockaddr_in local{};
    socklen_t length = sizeof local;
    if (::getsockname(socket.fd(), reinterpret_cast<sockaddr*>(&local), &length) != 0 ||
        local.sin_family != AF_INET)
        return kFallback;
    std::array<char, INET_ADDRSTRLEN> text{};
    if (::inet_ntop(AF_INET, &local.sin_addr, text.data(), text.size()) == nullptr) return kFallback;
    return text.data();
}

} // namespace

std::string local_ip_address() {
    static std::once_flag once;
    static std::string address;
    // A fallback is kept as well: a network that comes up later is not noticed until the next run.
    std::call_once(once, [] { address = discover_local_ip_address(); });
    return address;
}

} // namespace tavirex
