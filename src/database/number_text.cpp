/*
 * Reads numbers from text and gives nullopt for text outside the accepted form. Integers go to
 * std::from_chars after a check of the sign. Decimals first pass split_decimal, which settles the
 * grammar; the floating-point readers then let std::from_chars compute the value and use the split
 * parts only when it is out of range, while the scaled reader works on the digits alone.
 */
#include "database/number_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

namespace tavirex {
namespace {

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

// Only the letters of `text` are folded, so `word` must be given in lower case.
bool equals_ignoring_case(std::string_view text, std::string_view word) {
    return text.size() == word.size() &&
           std::equal(text.begin(), text.end(), word.begin(), [](char a, char b) {
               return (a >= 'A' && a <= 'Z' ? static_cast<char>(a - 'A' + 'a') : a) == b;
           });
}

// The parts of a text that follows the decimal grammar (sign already removed).
struct DecimalParts {
    std::string_view integer_digits;
    std::string_view fraction_digits;
    std::int64_t exponent = 0; // clamped far beyond any floating-point range
};

std::optional<DecimalParts> split_decimal(std::string_view body) {
    DecimalParts parts;
    std::size_t i = 0;
    while (i < body.size() && is_digit(body[i]))
        ++i;
    parts.integer_digits = body.substr(0, i);
    if (i < body.size() && body[i] == '.') {
        const std::size_t start = ++i;
        while (i < body.size() && is_digit(body[i]))
            ++i;
        parts.fraction_digits = body.substr(start, i - start);
    }
    if (parts.integer_digits.empty() && parts.fraction_digits.empty()) return std::nullopt;
    if (i < body.size() && (body[i] == 'e' || body[i] == 'E')) {
        ++i;
        bool negative = false;
        if (i < body.size() && (body[i] == '+' || body[i] == '-')) negative = body[i++] == '-';
        const std::size_t start = i;
        std::int64_t exponent = 0;
        // The cap keeps the next exponent * 10 within 64 bits however many digits follow, and the
        // loop still consumes them all.
        for (; i < body.size() && is_digit(body[i]); ++i)
            exponent = std::min<std::int64_t>(exponent * 10 + (body[i] - '0'), 1'000'000'000);
        if (i == start) return std::nullopt;
        parts.exponent = negative ? -exponent : exponent;
    }
    if (i != body.size()) return std::nullopt;
    return parts;
}

// Whether a value that the converter found out of range was too large (else it was too small).
bool overflows(const DecimalParts& parts) {
    const std::string digits = std::string(parts.integer_digits) + std::string(parts.fraction_digits);
    const auto first = digits.find_first_not_of('0');
    if (first == std::string::npos) return false;
    // The power of ten of the first nonzero digit: "1e400" gives 1 - 0 - 1 + 400 = 400, too large;
    // "0.001e-400" gives 1 - 3 - 1 - 400 = -403, too small. Out-of-range values lie so far from 1
    // that the sign is enough.
    const auto magnitude = static_cast<std::int64_t>(parts.integer_digits.size()) -
                           static_cast<std::int64_t>(first) - 1 + parts.exponent;
    return magnitude > 0;
}

template <class F> std::optional<F> parse_decimal(std::string_view text) {
    bool negative = false;
    std::string_view body = text;
    if (!body.empty() && (body.front() == '+' || body.front() == '-')) {
        negative = body.front() == '-';
        body.remove_prefix(1);
    }
    const F sign = negative ? F(-1) : F(1);
    if (equals_ignoring_case(body, "inf") || equals_ignoring_case(body, "infinity"))
        return sign * std::numeric_limits<F>::infinity();
    if (equals_ignoring_case(body, "nan")) return std::numeric_limits<F>::quiet_NaN();
    // Also keeps out what std::from_chars would take by itself: a second minus, as in "--5", and
    // forms such as "nan(1)".
    const auto parts = split_decimal(body);
    if (!parts) return std::nullopt;
    F value{};
    const auto [end, error] = std::from_chars(body.data(), body.data() + body.size(), value);
    // std::from_chars leaves `value` unchanged here, so the result comes from the parts; "-1e-400"
    // becomes a negative zero.
    if (error == std::errc::result_out_of_range)
        return overflows(*parts) ? sign * std::numeric_limits<F>::infinity() : sign * F(0);
    if (error != std::errc{} || end != body.data() + body.size()) return std::nullopt;
    return sign * value;
}

} // namespace

template <std::integral T> std::optional<T> parse_integer(std::string_view text) {
    const bool plus = !text.empty() && text.front() == '+';
    if (plus) text.remove_prefix(1);
    if (text.empty()) return std::nullopt;
    // std::from_chars accepts no '+', hence its removal above; since it does accept '-' for signed
    // types, "+-5" has to be refused here.
    if (!is_digit(text.front()) && (plus || !std::is_signed_v<T> || text.front() != '-')) return std::nullopt;
    T value{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
    return value;
}

template std::optional<std::uint8_t> parse_integer<std::uint8_t>(std::string_view);
template std::optional<std::uint16_t> parse_integer<std::uint16_t>(std::string_view);
template std::optional<std::uint32_t> parse_integer<std::uint32_t>(std::string_view);
template std::optional<std::uint64_t> parse_integer<std::uint64_t>(std::string_view);
template std::optional<std::int8_t> parse_integer<std::int8_t>(std::string_view);
template std::optional<std::int16_t> parse_integer<std::int16_t>(std::string_view);
template std::optional<std::int32_t> parse_integer<std::int32_t>(std::string_view);
template std::optional<std::int64_t> parse_integer<std::int64_t>(std::string_view);

// Works on a digit string and a power of ten: "1.2345" with power 3 gives digits "12345" and shift
// 3 + 0 - 4 = -1, so the last digit goes and the result is 1234.
std::optional<std::uint64_t> parse_scaled_decimal(std::string_view text, int power) {
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    const auto parts = split_decimal(text);
    if (!parts) return std::nullopt;
    std::string digits = std::string(parts->integer_digits) + std::string(parts->fraction_digits);
    // Without leading zeros, an empty string means zero. For all zeros the search gives npos,
    // which the minimum turns into the full length.
    digits.erase(0, std::min(digits.find_first_not_of('0'), digits.size()));
    // The place of the last digit: digits times 10 to the power `shift` is the scaled value.
    const std::int64_t shift =
        power + parts->exponent - static_cast<std::int64_t>(parts->fraction_digits.size());
    if (shift < 0) // truncation toward zero: the digits below the unit go
        digits.resize(digits.size() - std::min<std::size_t>(digits.size(), static_cast<std::size_t>(-shift)));
    // Tested before the sign, so "-0.4" with power 0 gives 0 while "-1.5" gives none.
    if (digits.empty()) return std::uint64_t{0};
    if (negative) return std::nullopt;
    constexpr auto kMax = std::numeric_limits<std::uint64_t>::max();
    std::uint64_t value = 0;
    for (const char c : digits) {
        const auto digit = static_cast<std::uint64_t>(c - '0');
        if (value > (kMax - digit) / 10) return kMax;
        value = value * 10 + digit;
    }
    // `value` is at least 1 here, so even a shift of a billion ends within 20 rounds, when 10 to
    // the 20th would pass the maximum.
    for (std::int64_t i = 0; i < shift; ++i) {
        if (value > kMax / 10) return kMax;
        value *= 10;
    }
    return value;
}

std::optional<double> parse_decimal_double(std::string_view text) {
    return parse_decimal<double>(text);
}

// Converts to float directly, not through double, so the range is float's: "1e39" gives infinity
// here but a finite double above.
std::optional<float> parse_decimal_float(std::string_view text) {
    return parse_decimal<float>(text);
}

} // namespace tavirex
