/*
 * Converts frequencies, levels and scope spans between integers and the BCD bytes CI-V carries.
 * Frequencies travel least significant pair first and levels most significant first, so the two
 * decoders weigh their bytes in opposite orders. The functions keep no state, and both span
 * directions search the same table.
 */
#include "comm/civ_codec.h"

#include <algorithm>

namespace tavirex {
namespace {

// Value of one BCD byte; nibbles above 9 keep their own value.
constexpr std::uint32_t bcd_worth(std::uint8_t byte) {
    return (byte >> 4) * 10u + (byte & 0x0Fu);
}

struct SpanRow {
    std::uint32_t span_hz;
    std::uint32_t half_span_hz;
};

// The spans the radio's scope offers, with the half span CI-V carries for each.
constexpr std::array<SpanRow, 8> kSpanTable{{
    {5'000, 2'500},
    {10'000, 5'000},
    {20'000, 10'000},
    {50'000, 25'000},
    {100'000, 50'000},
    {200'000, 100'000},
    {500'000, 250'000},
    {1'000'000, 500'000},
}};

constexpr std::uint32_t kFallbackHalfSpan = 5'000;

} // namespace

FrequencyField frequency_to_bcd(std::uint64_t hz) {
    FrequencyField field{};
    // Ten digits are what the five rounds below use up: 14,074,000 Hz becomes 00 40 07 14 00.
    std::uint64_t rest = hz % 10'000'000'000ULL;
    for (auto& byte : field) {
        const auto pair = static_cast<std::uint8_t>(rest % 100);
        byte = static_cast<std::uint8_t>(((pair / 10) << 4) | (pair % 10));
        rest /= 100;
    }
    return field;
}

std::uint64_t bcd_to_frequency(std::span<const std::uint8_t, 5> field) {
    std::uint64_t hz = 0;
    std::uint64_t scale = 1;
    for (const auto byte : field) {
        hz += bcd_worth(byte) * scale;
        scale *= 100;
    }
    return hz;
}

LevelField level_to_bcd(std::uint8_t level) {
    const auto tens_units = static_cast<std::uint8_t>(level % 100);
    // The hundreds reach 2 at most, so the first byte needs no nibble packing: 128 gives 01 28.
    return {static_cast<std::uint8_t>(level / 100),
            static_cast<std::uint8_t>(((tens_units / 10) << 4) | (tens_units % 10))};
}

std::uint8_t bcd_to_level(std::span<const std::uint8_t> bytes) {
    if (bytes.empty()) return 0;
    if (bytes.size() == 1) return static_cast<std::uint8_t>(bcd_worth(bytes[0]));
    std::uint32_t sum = 0; // wraps on absurd readings, then the cap applies
    for (const auto byte : bytes)
        sum = sum * 100u + bcd_worth(byte);
    // 02 55 gives 2 * 100 + 55 = 255; without the cap, 02 56 would be cut to 0 by the cast.
    return static_cast<std::uint8_t>(std::min<std::uint32_t>(sum, 255));
}

std::uint32_t span_to_half_span(std::uint32_t span_hz) {
    for (const auto& row : kSpanTable)
        if (row.span_hz == span_hz) return row.half_span_hz;
    return kFallbackHalfSpan;
}

std::optional<std::uint32_t> half_span_to_span(std::uint32_t half_span_hz) {
    for (const auto& row : kSpanTable)
        if (row.half_span_hz == half_span_hz) return row.span_hz;
    return std::nullopt;
}

std::uint32_t half_span_from_field(std::span<const std::uint8_t, 5> field) {
    // 00 50 02 00 00 gives 50 * 100 + 2 * 10,000 = 25,000, the half span of the 50 kHz row.
    return bcd_worth(field[1]) * 100u + bcd_worth(field[2]) * 10'000u + bcd_worth(field[3]) * 1'000'000u;
}

} // namespace tavirex
