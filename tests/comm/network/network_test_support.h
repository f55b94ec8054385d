#pragma once
// Real parts for the network tests: the emulated radio on a pseudo-terminal, loopback sockets, and waiting
// with generous margins for what a thread does.

#include "civ-sim/civ_simulator.h"
#include "comm/civ_stream.h"
#include "comm/civ_test_support.h"
#include "platform/clock.h"
#include "platform/tcp_socket.h"

#include <algorithm>
#include <array>
#include <deque>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace tavirex::test {

using namespace std::chrono_literals;

template <class Predicate> bool eventually(Predicate done, Duration timeout) {
    const Instant end = SteadyClock::now() + timeout;
    while (!done()) {
        if (SteadyClock::now() > end) return false;
        std::this_thread::sleep_for(5ms);
    }
    return true;
}

inline bool radio_heard(const civsim::CivSimulator& sim, const std::vector<std::uint8_t>& frame) {
    const auto frames = sim.frames();
    return std::any_of(frames.begin(), frames.end(), [&](const auto& f) { return f.bytes == frame; });
}

inline std::size_t times_heard(const civsim::CivSimulator& sim, const std::vector<std::uint8_t>& frame) {
    const auto frames = sim.frames();
    return static_cast<std::size_t>(
        std::count_if(frames.begin(), frames.end(), [&](const auto& f) { return f.bytes == frame; }));
}

inline std::unique_ptr<civsim::CivSimulator> start_simulator(civsim::CivSimOptions options = {}) {
    auto started = civsim::CivSimulator::start(std::move(options));
    EXPECT_TRUE(started.ok()) << (started.ok() ? "" : started.error());
    return started.ok() ? std::move(*started) : nullptr;
}

// A raw TCP peer of the server, reading the frames it is sent.
struct RawPeer {
    explicit RawPeer(TcpStream s) : stream(std::move(s)) {}

    static std::optional<RawPeer> connect(std::uint16_t port, const char* source = nullptr) {
        std::optional<SocketAddress> local;
        if (source) local = *parse_socket_address(std::string(source) + ":0");
        auto connected =
            TcpStream::connect(*parse_socket_address("127.0.0.1:" + std::to_string(port)), 2000ms, local);
        if (!connected) return std::nullopt;
        return RawPeer(std::move(*connected));
    }
    void send(std::string_view hex_bytes) { ASSERT_TRUE(stream.send_all(hex(hex_bytes), 1s).ok()); }
    // Reads until a frame equal to `frame` arrived, or the time-out; the stream's end stops it too. Frames
    // that came before it are passed over; frames that came after it wait for the next call.
    bool receives(const std::vector<std::uint8_t>& frame, Duration timeout) {
        const Instant end = SteadyClock::now() + timeout;
        while (true) {
            while (!unmatched.empty()) {
                const bool found = unmatched.front() == frame;
                unmatched.pop_front();
                if (found) return true;
            }
            if (closed || SteadyClock::now() >= end) return false;
            std::array<std::uint8_t, 4096> chunk{};
            const SocketRead got = stream.receive(chunk, 20ms);
            if (got.outcome == SocketReadOutcome::Closed) closed = true;
            if (got.outcome != SocketReadOutcome::Data) continue;
            inbound.insert(inbound.end(), chunk.begin(), chunk.begin() + got.count);
            CivFrameCutter cutter(inbound);
            while (auto f = cutter.next())
                unmatched.emplace_back(f->begin(), f->end());
            cutter.finish();
        }
    }
    // Drops every frame read so far.
    void forget() {
        inbound.clear();
        unmatched.clear();
    }
    // True when the server closed the connection within the time-out.
    bool closed_within(Duration timeout) {
        const Instant end = SteadyClock::now() + timeout;
        while (!closed && SteadyClock::now() < end) {
            std::array<std::uint8_t, 4096> chunk{};
            const SocketRead got = stream.receive(chunk, 20ms);
            if (got.outcome == SocketReadOutcome::Closed || got.outcome == SocketReadOutcome::Error)
                closed = true;
        }
        return closed;
    }

    TcpStream stream;
    std::vector<std::uint8_t> inbound;
    std::deque<std::vector<std::uint8_t>> unmatched;
    bool closed = false;
};

} // namespace tavirex::test
