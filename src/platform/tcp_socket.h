#pragma once
// TCP over POSIX sockets: streams and a listener, all non-blocking, sends that never raise SIGPIPE, a connect
// bounded by a time-out, and a listener that rebinds its port at once after a restart.

#include "platform/result.h"
#include "platform/socket_address.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace tavirex {

enum class SocketReadOutcome : std::uint8_t { Data, Nothing, Closed, Error };

// What one receive gave: some bytes, nothing yet, the end of the peer's stream, or an error.
struct SocketRead {
    SocketReadOutcome outcome = SocketReadOutcome::Nothing;
    std::size_t count = 0;
    std::string error; // the system's text when outcome is Error
};

// A connected stream; closed when dropped.
class TcpStream {
  public:
    // Connects to `peer` within `timeout`; `local`, when given, is bound first (the source address).
    static Result<TcpStream> connect(const SocketAddress& peer, std::chrono::milliseconds timeout,
                                     const std::optional<SocketAddress>& local = std::nullopt);

    TcpStream(TcpStream&& other) noexcept;
    TcpStream& operator=(TcpStream&& other) noexcept;
    TcpStream(const TcpStream&) = delete;
    TcpStream& operator=(const TcpStream&) = delete;
    ~TcpStream();

    // Small segments go out at once (CI-V frames are a few bytes long).
    Status set_no_delay();
    // Keep-alive probes after `idle` without traffic, every `interval`, the connection dropped after `count`
    // unanswered ones (and once sent data stays unacknowledged as long): a peer that vanished without
    // closing is noticed in seconds, not hours.
    Status set_keep_alive(std::chrono::seconds idle, std::chrono::seconds interval, int count);
    // The keep-alive settings in force: none when keep-alive is off.
    struct KeepAlive {
        std::chrono::seconds idle;
        std::chrono::seconds interval;
        int count;
        bool operator==(const KeepAlive&) const = default;
    };
    std::optional<KeepAlive> keep_alive() const;
    // Receives what has arrived, waiting at most `wait` for something (zero: not at all).
    SocketRead receive(std::span<std::uint8_t> buffer, std::chrono::milliseconds wait = {});
    // Sends what the system takes now without waiting: the count taken, 0 when it would block.
    Result<std::size_t> send_some(std::span<const std::uint8_t> bytes);
    // Sends everything, waiting at most `timeout` for room.
    Status send_all(std::span<const std::uint8_t> bytes, std::chrono::milliseconds timeout);
    // Shrinks the kernel's send buffer (tests of a peer that stops reading).
    Status set_send_buffer(int bytes);

    SocketAddress peer_address() const;
    SocketAddress local_address() const;
    int fd() const { return fd_; }

  private:
    friend class TcpListener;
    explicit TcpStream(int fd) : fd_(fd) {}
    void close();

    int fd_ = -1;
};

struct AcceptedStream {
    TcpStream stream;
    SocketAddress peer;
};

// A listening socket; closed when dropped.
class TcpListener {
  public:
    // Binds with SO_REUSEADDR and listens. The IPv6 wildcard address also takes IPv4 peers (dual stack).
    static Result<TcpListener> bind(const SocketAddress& address, int backlog = 4);

    TcpListener(TcpListener&& other) noexcept;
    TcpListener& operator=(TcpListener&& other) noexcept;
    TcpListener(const TcpListener&) = delete;
    TcpListener& operator=(const TcpListener&) = delete;
    ~TcpListener();

    // A waiting connection, made non-blocking; none when nobody waits.
    Result<std::optional<AcceptedStream>> accept();
    SocketAddress local_address() const;
    // Readable while a connection waits to be accepted.
    int fd() const { return fd_; }

  private:
    explicit TcpListener(int fd) : fd_(fd) {}
    void close();

    int fd_ = -1;
};

} // namespace tavirex
