#pragma once
// Follows the transmit key in the bytes one source (the network client, or the CAT program of one proxy port)
// sends towards the radio: its 1C 00 sets from any controller address, and when it was last heard, so that a
// source that vanishes, or falls silent while keyed, can be unkeyed for it. Whether the radio is keyed is the
// keying safety's to hold; this only reads the bytes, and can take a key out of them when keys are refused.

#include "comm/civ_frame.h"
#include "comm/server_key_cut.h"
#include "platform/clock.h"

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace tavirex {

// What one read of a source says of its key.
struct WatchedBytes {
    std::optional<bool> key; // the last PTT set these bytes completed
    bool key_on = false;     // one of the sets they completed is a PTT on
    // The bytes read, without the PTT ons they completed (what is relayed while keys are refused).
    std::vector<std::uint8_t> without_keys_on;
};

class KeyingWatch {
  public:
    explicit KeyingWatch(std::uint8_t radio_address) : address_(radio_address) {}

    // Bytes the source sent towards the radio, at `now`.
    WatchedBytes take(std::span<const std::uint8_t> bytes, Instant now);
    // Nothing heard from the source for 3 s.
    bool silent(Instant now) const { return now >= silence_deadline(); }
    // When a keyed source's silence becomes a loss.
    Instant silence_deadline() const { return last_heard_ + kKeyedClientSilence; }
    // A new source: a frame begun by the last one is forgotten.
    void reset() { pending_.clear(); }

  private:
    std::uint8_t address_;
    Instant last_heard_{};
    std::vector<std::uint8_t> pending_;
};

// FE FE R E0 1C 00 00 FD: back to receive.
CivFrame unkey_frame(std::uint8_t radio_address);

} // namespace tavirex
