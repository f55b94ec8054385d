#pragma once
// Strict number reading for texts from outside (settings values, typed searches, CSV fields): no spaces, no
// hexadecimal, no locale; and conversions from floating point that saturate instead of being undefined.

#include <concepts>
#include <cstdint>
#include <limits>
#include <optional>
#include <string_view>

namespace tavirex {

// An optional single '+' (or '-' for signed types) and one or more decimal digits whose value fits T.
template <std::integral T> std::optional<T> parse_integer(std::string_view text);

// Decimal floating point: an optional sign, then digits with an optional '.' (at least one digit on either
// side) and an optional exponent ('e' or 'E', an optional sign, digits), or one of the words "inf",
// "infinity", "nan" in any letter case. Too large a value gives an infinity, too small a zero.
std::optional<double> parse_decimal_double(std::string_view text);
std::optional<float> parse_decimal_float(std::string_view text);

// The same grammar without the words, times 10 to the power `power`, truncated toward zero, computed on the
// decimal digits themselves (no binary floating point between the text and the integer, so "64.28584" MHz is
// 64285840 Hz). None when the text does not follow the grammar or is below zero (a minus sign before a value
// that truncates to 0 gives 0); the maximum when the value is larger.
std::optional<std::uint64_t> parse_scaled_decimal(std::string_view text, int power);

constexpr std::uint64_t saturating_add(std::uint64_t a, std::uint64_t b) {
    return a > std::numeric_limits<std::uint64_t>::max() - b ? std::numeric_limits<std::uint64_t>::max()
                                                             : a + b;
}
constexpr std::uint64_t saturating_sub(std::uint64_t a, std::uint64_t b) {
    return a < b ? 0 : a - b;
}

} // namespace tavirex
