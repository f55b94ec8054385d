#pragma once
// A TCP connection as the link sees a port: reads take what has arrived without waiting (the link waits in
// poll() on the socket), and what the peer cannot take yet waits in a bounded buffer that later reads and
// writes push out, so a peer that stalls for a moment loses nothing; only a full buffer is a write failure.

#include "platform/serial_port.h"
#include "platform/tcp_socket.h"

#include <cstddef>
#include <deque>
#include <span>

namespace tavirex {

inline constexpr std::size_t kSocketSendBufferCap = 64 * 1024;
inline constexpr std::string_view kSendBufferFullError =
    "tampon d'émission plein (64 Kio non lus par le pair)";

class SocketStream final : public SerialIo {
  public:
    explicit SocketStream(TcpStream stream, std::size_t send_cap = kSocketSendBufferCap);

    // Pushes out what waits, then receives; an ended stream is an Error with end_of_stream set.
    PortRead read(std::span<std::uint8_t> buffer) override;
    // Sends what the peer takes and keeps the rest in order; fails when the rest would not fit, or on a
    // socket error.
    Status write_all(std::span<const std::uint8_t> bytes) override;
    // Pushes out what waits, without waiting for the peer.
    Status drain() override { return flush_pending(); }
    int wait_descriptor() const override { return stream_.fd(); }

    Status flush_pending();
    std::size_t pending_bytes() const { return pending_.size(); }
    TcpStream& socket() { return stream_; }
    const TcpStream& socket() const { return stream_; }

  private:
    TcpStream stream_;
    std::size_t send_cap_;
    std::deque<std::uint8_t> pending_;
};

} // namespace tavirex
