/*
 * Presents a TCP connection as a port, buffering the bytes the socket does not accept at once.
 * Reading and writing both flush that buffer first, so older bytes leave before new ones, and read
 * passes keep draining it when nothing more is written.
 */
#include "comm/network/socket_stream.h"

#include <algorithm>
#include <array>

namespace tavirex {

SocketStream::SocketStream(TcpStream stream, std::size_t send_cap)
    : stream_(std::move(stream)), send_cap_(send_cap) {}

Status SocketStream::flush_pending() {
    std::array<std::uint8_t, 4096> chunk{};
    while (!pending_.empty()) {
        const std::size_t n = std::min(chunk.size(), pending_.size());
        std::copy_n(pending_.begin(), n, chunk.begin());
        auto sent = stream_.send_some(std::span<const std::uint8_t>(chunk.data(), n));
        if (!sent) return Error{sent.error()};
        pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(*sent));
        if (*sent < n) break; // the peer's window is full: the rest waits for a later pass
    }
    return {};
}

PortRead SocketStream::read(std::span<std::uint8_t> buffer) {
    if (Status flushed = flush_pending(); !flushed) return {ReadOutcome::Error, 0, flushed.error()};
    const SocketRead got = stream_.receive(buffer);
    switch (got.outcome) {
    case SocketReadOutcome::Data:
        return {ReadOutcome::Data, got.count, {}};
    case SocketReadOutcome::Nothing:
        return {};
    case SocketReadOutcome::Closed:
        return {ReadOutcome::Error, 0, "fin de flux", true};
    case SocketReadOutcome::Error:
        break;
    }
    return {ReadOutcome::Error, 0, got.error};
}

Status SocketStream::write_all(std::span<const std::uint8_t> bytes) {
    if (Status flushed = flush_pending(); !flushed) return flushed;
    // New bytes go straight to the socket only when nothing older waits, or they would overtake
    // it. If 60 of 100 are taken, the last 40 are queued below.
    if (pending_.empty()) {
        auto sent = stream_.send_some(bytes);
        if (!sent) return Error{sent.error()};
        bytes = bytes.subspan(*sent);
    }
    if (bytes.empty()) return {};
    // The cap bounds the unsent backlog: a remainder that would exceed it is not queued, even in
    // part, and the caller gets an error.
    if (pending_.size() + bytes.size() > send_cap_) return make_error(std::string(kSendBufferFullError));
    pending_.insert(pending_.end(), bytes.begin(), bytes.end());
    return {};
}

} // namespace tavirex
