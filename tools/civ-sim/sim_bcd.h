#pragma once
// The BCD fields of CI-V as a radio reads them: a nibble above 9 makes the field unreadable, so the radio
// refuses the frame. Kept apart from the program's own codec, which the emulator is there to check.

#include <array>
#include <cstdint>
#include <optional>
#include <span>

namespace tavirex::civsim {

// One byte of two decimal digits.
constexpr std::optional<std::uint8_t> from_bcd(std::uint8_t byte) {
    const std::uint8_t high = byte >> 4, low = byte & 0x0F;
    if (high > 9 || low > 9) return std::nullopt;
    return static_cast<std::uint8_t>(high * 10 + low);
}

constexpr std::uint8_t to_bcd(std::size_t value) {
    return static_cast<std::uint8_t>(((value / 10 % 10) << 4) | (value % 10));
}

// Five bytes, least significant pair of digits first.
constexpr std::array<std::uint8_t, 5> frequency_field(std::uint64_t hz) {
    std::array<std::uint8_t, 5> field{};
    for (auto& byte : field) {
        byte = to_bcd(static_cast<std::size_t>(hz % 100));
        hz /= 100;
    }
    return field;
}

constexpr std::optional<std::uint64_t> frequency_of(std::span<const std::uint8_t, 5> field) {
    std::uint64_t hz = 0;
    for (std::size_t i = field.size(); i-- > 0;) {
        const auto pair = from_bcd(field[i]);
        if (!pair) return std::nullopt;
        hz = hz * 100 + *pair;
    }
    return hz;
}

// A level 0000-0255, most significant byte first.
constexpr std::array<std::uint8_t, 2> level_field(std::uint8_t level) {
    return {to_bcd(level / 100), to_bcd(level % 100)};
}

// None when the field is not BCD or beyond 0255: the radio refuses it.
constexpr std::optional<std::uint8_t> level_of(std::span<const std::uint8_t> field) {
    if (field.size() != 2) return std::nullopt;
    const auto high = from_bcd(field[0]), low = from_bcd(field[1]);
    if (!high || !low || *high * 100 + *low > 255) return std::nullopt;
    return static_cast<std::uint8_t>(*high * 100 + *low);
}

} // namespace tavirex::civsim
