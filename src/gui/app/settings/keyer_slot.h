#pragma once
// One voice-keyer message: what to play, how long to transmit, how long to listen between two passes.

#include <array>
#include <cstddef>
#include <fmt/format.h>
#include <string>

namespace tavirex {

inline constexpr std::size_t kKeyerSlotCount = 20;

struct KeyerSlot {
    std::string label;
    float duration = 5.0f;  // seconds of transmission per loop pass
    float interval = 10.0f; // seconds of reception between two transmissions
    bool datamode = true;   // switch the radio to DATA mode while transmitting
    std::string mp3path;
    bool operator==(const KeyerSlot&) const = default;
};

// The slot at an index (0 to 19) before any setting applies; it is shown as number index + 1.
inline KeyerSlot default_keyer_slot(std::size_t index) {
    return KeyerSlot{fmt::format("Slot Mémoire #{}", index + 1), 5.0f, 10.0f, true, {}};
}

using KeyerSlots = std::array<KeyerSlot, kKeyerSlotCount>;

} // namespace tavirex
