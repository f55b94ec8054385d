#pragma once
// One voice-keyer message: what to play, how long to transmit, how long to listen between two passes.

#include <algorithm>
#include <array>
#include <cmath>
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

// Every transmit and wait length lies within these bounds, whatever the settings table or the editor holds.
inline constexpr float kKeyerMinSeconds = 1.0f;
inline constexpr float kKeyerMaxSeconds = 600.0f;

// A length in seconds brought into the bounds; not a number gives `fallback` (the field's default).
inline float clamp_keyer_seconds(float seconds, float fallback) {
    if (std::isnan(seconds)) return fallback;
    return std::clamp(seconds, kKeyerMinSeconds, kKeyerMaxSeconds);
}

// The slot with its two lengths brought into the bounds.
inline KeyerSlot clamped_keyer_slot(KeyerSlot slot) {
    const KeyerSlot initial = default_keyer_slot(0);
    slot.duration = clamp_keyer_seconds(slot.duration, initial.duration);
    slot.interval = clamp_keyer_seconds(slot.interval, initial.interval);
    return slot;
}

using KeyerSlots = std::array<KeyerSlot, kKeyerSlotCount>;

} // namespace tavirex
