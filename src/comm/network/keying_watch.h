#pragma once
// Whether the network client left the transmitter keyed: the server follows the client's own 1C 00 sets in
// the bytes it relays, so that a client that vanishes, or falls silent while keyed, can be unkeyed for it.

#include "comm/civ_frame.h"
#include "platform/clock.h"

#include <cstdint>
#include <span>
#include <vector>

namespace tavirex {

// A live client polls every 40 ms or so: this much silence while keyed means it is gone.
inline constexpr milliseconds kKeyedClientSilence{3000};

class KeyingWatch {
  public:
    explicit KeyingWatch(std::uint8_t radio_address) : address_(radio_address) {}

    // Bytes the client sent towards the radio, at `now`.
    void client_bytes(std::span<const std::uint8_t> bytes, Instant now);
    // The client's last 1C 00 set was on.
    bool keyed() const { return keyed_; }
    // Keyed, and nothing heard from the client for 3 s.
    bool silent_while_keyed(Instant now) const { return keyed_ && now >= silence_deadline(); }
    // When a keyed client's silence becomes a loss.
    Instant silence_deadline() const { return last_heard_ + kKeyedClientSilence; }
    // A new client, or the unkey was written for the last one.
    void reset();

  private:
    std::uint8_t address_;
    bool keyed_ = false;
    Instant last_heard_{};
    std::vector<std::uint8_t> pending_;
};

// FE FE R E0 1C 00 00 FD: back to receive.
CivFrame unkey_frame(std::uint8_t radio_address);

} // namespace tavirex
