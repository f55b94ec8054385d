#pragma once
// The BCD encodings CI-V uses for frequencies, levels and the scope's span.

#include <array>
#include <cstdint>
#include <optional>
#include <span>

namespace tavirex {

// Five bytes, least significant pair of decimal digits first: ten digits, 0 to 9,999,999,999 Hz.
using FrequencyField = std::array<std::uint8_t, 5>;
// Two bytes, most significant first: hundreds in the first, tens and units in the second.
using LevelField = std::array<std::uint8_t, 2>;

// Digits above the tenth are dropped.
FrequencyField frequency_to_bcd(std::uint64_t hz);
// A nibble above 9 counts with its own value, as the radio's bytes are taken at face value.
std::uint64_t bcd_to_frequency(std::span<const std::uint8_t, 5> field);

LevelField level_to_bcd(std::uint8_t level);
// Reads n BCD bytes (most significant first) in base 100. One byte is taken as is (at most 165);
// longer readings add up in 32 bits, wrapping, and are then capped at 255. An empty reading gives 0.
std::uint8_t bcd_to_level(std::span<const std::uint8_t> bytes);

// The half span CI-V carries for a scope span; an unknown span falls back to the 10 kHz setting's 5,000.
std::uint32_t span_to_half_span(std::uint32_t span_hz);
// The full span for a half span the radio reported; none when the radio has no such setting.
std::optional<std::uint32_t> half_span_to_span(std::uint32_t half_span_hz);
// The half span of a 5-byte field, read from its three middle bytes only (hundreds up to tens of millions).
std::uint32_t half_span_from_field(std::span<const std::uint8_t, 5> field);

} // namespace tavirex
