/*
 * Wraps non-blocking TCP sockets in move-only owners whose descriptor is -1 once moved from. A
 * stream comes from connect or from a listener's accept, then sends and receives through calls
 * that return at once; any waiting is done apart, by polling for readiness with a time-out. Polls,
 * reads, sends and accepts cut short by a signal are repeated. A socket that is not ready gives an
 * empty result, not an error.
 */
#include "platform/tcp_socket.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#include <utility>

namespace tavirex {
namespace {

using std::chrono::milliseconds;
using SteadyTime = std::chrono::steady_clock;

Error errno_error(int error) {
    return make_error(std::strerror(error));
}

// poll() takes a negative time-out as "wait forever", so a negative value becomes 0; the upper
// bound keeps the count within an int.
int poll_ms(milliseconds timeout) {
    return static_cast<int>(std::clamp<long long>(timeout.count(), 0, 60'000));
}

// Waits until `fd` is ready for `events` or the time-out passes; true when ready.
bool wait_for(int fd, short events, milliseconds timeout) {
    pollfd p{fd, events, 0};
    int r = 0;
    do {
        r = ::poll(&p, 1, poll_ms(timeout));
    } while (r < 0 && errno == EINTR);
    // Error and hang-up events count as ready too, so the caller learns the socket's real state
    // from its next call on it. A failed poll reads as not ready.
    return r > 0;
}

int new_socket(int family) {
    return ::socket(family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
}

// Gives a default address when the system call fails, for instance when the peer is asked for on
// an unconnected socket.
SocketAddress address_of(int fd, bool peer) {
    sockaddr_storage storage{};
    socklen_t length = sizeof(storage);
    auto* sa = reinterpret_cast<sockaddr*>(&storage);
    const int r = peer ? ::getpeername(fd, sa, &length) : ::getsockname(fd, sa, &length);
    if (r != 0) return {};
    return SocketAddress::from_native(sa, length);
}

} // namespace

Result<TcpStream> TcpStream::connect(const SocketAddress& peer, milliseconds timeout,
                                     const std::optional<SocketAddress>& local) {
    const int fd = new_socket(peer.family());
    if (fd < 0) return errno_error(errno);
    // Owns the descriptor from here on, so the early returns below close it. Their error is built
    // from errno before the destructor runs, so close() cannot change it.
    TcpStream stream(fd);
    if (local && ::bind(fd, local->native(), local->native_length()) != 0) return errno_error(errno);
    if (::connect(fd, peer.native(), peer.native_length()) == 0) return stream;
    if (errno != EINPROGRESS) return errno_error(errno);
    if (!wait_for(fd, POLLOUT, timeout)) return make_error("délai de connexion dépassé");
    // Writability only says that the attempt has ended. A refused connection becomes writable too,
    // and SO_ERROR then holds the reason, such as ECONNREFUSED.
    int error = 0;
    socklen_t length = sizeof(error);
    if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) != 0) return errno_error(errno);
    if (error != 0) return errno_error(error);
    return stream;
}

TcpStream::TcpStream(TcpStream&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

TcpStream& TcpStream::operator=(TcpStream&& other) noexcept {
    // Without this test a self-assignment would close the very descriptor it is about to keep.
    if (this != &other) {
        close();
        fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
}

TcpStream::~TcpStream() {
    close();
}

void TcpStream::close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

Status TcpStream::set_no_delay() {
    const int on = 1;
    if (::setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &on, sizeof(on)) != 0) return errno_error(errno);
    return {};
}

Status TcpStream::set_keep_alive(std::chrono::seconds idle, std::chrono::seconds interval, int count) {
    const int on = 1;
    const int idle_s = static_cast<int>(idle.count());
    const int interval_s = static_cast<int>(interval.count());
    // The time keep-alive takes to give up: idle 10 s, interval 5 s and count 3 make (10 + 5 * 3)
    // * 1000 = 25000 ms. Probes are not sent while data awaits acknowledgement, so
    // TCP_USER_TIMEOUT covers that case.
    const unsigned user_timeout_ms = static_cast<unsigned>((idle + interval * count).count() * 1000);
    // The first option that fails stops the chain, and those set before it stay in force.
    if (::setsockopt(fd_, SOL_SOCKET, SO_KEEPALIVE, &on, sizeof(on)) != 0 ||
        ::setsockopt(fd_, IPPROTO_TCP, TCP_KEEPIDLE, &idle_s, sizeof(idle_s)) != 0 ||
        ::setsockopt(fd_, IPPROTO_TCP, TCP_KEEPINTVL, &interval_s, sizeof(interval_s)) != 0 ||
        ::setsockopt(fd_, IPPROTO_TCP, TCP_KEEPCNT, &count, sizeof(count)) != 0 ||
        ::setsockopt(fd_, IPPROTO_TCP, TCP_USER_TIMEOUT, &user_timeout_ms, sizeof(user_timeout_ms)) != 0)
        return errno_error(errno);
    return {};
}

std::optional<TcpStream::KeepAlive> TcpStream::keep_alive() const {
    int on = 0, idle = 0, interval = 0, count = 0;
    socklen_t length = sizeof(int);
    const auto get = [&](int level, int name, int& value) {
        // getsockopt() writes the length back, so it is set anew for each option.
        length = sizeof(int);
        return ::getsockopt(fd_, level, name, &value, &length) == 0;
    };
    if (!get(SOL_SOCKET, SO_KEEPALIVE, on) || on == 0) return std::nullopt;
    if (!get(IPPROTO_TCP, TCP_KEEPIDLE, idle) || !get(IPPROTO_TCP, TCP_KEEPINTVL, interval) ||
        !get(IPPROTO_TCP, TCP_KEEPCNT, count))
        return std::nullopt;
    return KeepAlive{std::chrono::seconds(idle), std::chrono::seconds(interval), count};
}

Status TcpStream::set_send_buffer(int bytes) {
    if (::setsockopt(fd_, SOL_SOCKET, SO_SNDBUF, &bytes, sizeof(bytes)) != 0) return errno_error(errno);
    return {};
}

SocketRead TcpStream::receive(std::span<std::uint8_t> buffer, milliseconds wait) {
    // When nothing arrives in time, the default SocketRead goes back, whose outcome is Nothing.
    if (wait.count() > 0 && !wait_for(fd_, POLLIN, wait)) return {};
    ssize_t n = 0;
    do {
        n = ::recv(fd_, buffer.data(), buffer.size(), MSG_DONTWAIT);
    } while (n < 0 && errno == EINTR);
    if (n > 0) return {SocketReadOutcome::Data, static_cast<std::size_t>(n), {}};
    // recv() gives 0 at the peer's orderly end of stream. It would also give 0 for an empty
    // buffer, so the buffer needs room for at least one byte.
    if (n == 0) return {SocketReadOutcome::Closed, 0, {}};
    if (errno == EAGAIN || errno == EWOULDBLOCK) return {};
    return {SocketReadOutcome::Error, 0, std::strerror(errno)};
}

Result<std::size_t> TcpStream::send_some(std::span<const std::uint8_t> bytes) {
    if (bytes.empty()) return std::size_t{0};
    ssize_t n = 0;
    do {
        n = ::send(fd_, bytes.data(), bytes.size(), MSG_DONTWAIT | MSG_NOSIGNAL);
    } while (n < 0 && errno == EINTR);
    if (n >= 0) return static_cast<std::size_t>(n);
    if (errno == EAGAIN || errno == EWOULDBLOCK) return std::size_t{0};
    return errno_error(errno);
}

Status TcpStream::send_all(std::span<const std::uint8_t> bytes, milliseconds timeout) {
    // One deadline covers the whole block, so slow partial progress does not extend it: with a
    // 1000 ms time-out and 700 ms used, the next poll gets at most 300.
    const auto end = SteadyTime::now() + timeout;
    while (!bytes.empty()) {
        auto sent = send_some(bytes);
        if (!sent) return Error{sent.error()};
        // When the system took 0 bytes the span stays as it was, and the wait below follows.
        bytes = bytes.subspan(*sent);
        if (bytes.empty()) break;
        // Rounds down, so less than a millisecond left counts as expired. Part of the block may
        // have gone out by then: a failure does not mean that nothing was sent.
        const auto left = std::chrono::duration_cast<milliseconds>(end - SteadyTime::now());
        if (left.count() <= 0 || !wait_for(fd_, POLLOUT, left)) return make_error("délai d'écriture dépassé");
    }
    return {};
}

SocketAddress TcpStream::peer_address() const {
    return address_of(fd_, true);
}

SocketAddress TcpStream::local_address() const {
    return address_of(fd_, false);
}

Result<TcpListener> TcpListener::bind(const SocketAddress& address, int backlog) {
    const int fd = new_socket(address.family());
    if (fd < 0) return errno_error(errno);
    TcpListener listener(fd);
    const int on = 1;
    // A restart within TIME_WAIT of the previous connection must still get its port.
    (void)::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof(on));
    // Has to come before bind(), after which Linux refuses to change IPV6_V6ONLY.
    if (address.family() == AF_INET6) {
        const int off = 0;
        (void)::setsockopt(fd, IPPROTO_IPV6, IPV6_V6ONLY, &off, sizeof(off));
    }
    if (::bind(fd, address.native(), address.native_length()) != 0) return errno_error(errno);
    if (::listen(fd, backlog) != 0) return errno_error(errno);
    return listener;
}

TcpListener::TcpListener(TcpListener&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

TcpListener& TcpListener::operator=(TcpListener&& other) noexcept {
    if (this != &other) {
        close();
        fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
}

TcpListener::~TcpListener() {
    close();
}

void TcpListener::close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

Result<std::optional<AcceptedStream>> TcpListener::accept() {
    sockaddr_storage storage{};
    socklen_t length = sizeof(storage);
    int fd = -1;
    do {
        // The flags are given here because on Linux an accepted socket does not inherit O_NONBLOCK
        // from its listener.
        fd = ::accept4(fd_, reinterpret_cast<sockaddr*>(&storage), &length, SOCK_NONBLOCK | SOCK_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        // A peer that gave up while waiting in the queue is no error of ours either.
        if (errno == EAGAIN || errno == EWOULDBLOCK || errno == ECONNABORTED)
            return std::optional<AcceptedStream>{};
        // Other failures, such as running out of descriptors, reach the caller while the listener
        // stays open.
        return errno_error(errno);
    }
    return std::optional<AcceptedStream>{AcceptedStream{
        TcpStream(fd), SocketAddress::from_native(reinterpret_cast<sockaddr*>(&storage), length)}};
}

// After a bind to port 0, this tells which port the system chose.
SocketAddress TcpListener::local_address() const {
    return address_of(fd_, false);
}

} // namespace tavirex
