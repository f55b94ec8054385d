/*
 * Splits a frequency into zero-padded digits and dot positions, which format_frequency joins into
 * one text; mhz_text works apart from them, by a floating-point division.
 */
#include "gui/app/frequency_format.h"

#include <fmt/format.h>

namespace tavirex {

// Looks at the first dot_count entries only: the spare 0 of the shorter layouts would otherwise
// put a dot before the first digit.
bool FrequencyDigits::dot_before(std::size_t position) const {
    for (std::size_t i = 0; i < dot_count; ++i)
        if (dots[i] == position) return true;
    return false;
}

FrequencyDigits frequency_digits(std::uint64_t hz) {
    if (hz < 100'000'000) return FrequencyDigits{fmt::format("{:08}", hz), {2, 5, 0}, 2};
    if (hz < 1'000'000'000) return FrequencyDigits{fmt::format("{:09}", hz), {3, 6, 0}, 2};
    // Beyond ten digits the extra digits follow the last dot.
    return FrequencyDigits{fmt::format("{:010}", hz), {1, 4, 7}, 3};
}

std::string format_frequency(std::uint64_t hz) {
    const FrequencyDigits layout = frequency_digits(hz);
    std::string text;
    text.reserve(layout.digits.size() + layout.dot_count);
    for (std::size_t i = 0; i < layout.digits.size(); ++i) {
        if (layout.dot_before(i)) text.push_back('.');
        text.push_back(layout.digits[i]);
    }
    return text;
}

std::string mhz_text(std::uint64_t hz, std::size_t min_width) {
    // The width counts the dot and the decimals, so 6 leaves two places for whole MHz.
    return fmt::format("{:0{}.3f}", static_cast<double>(hz) / 1e6, min_width);
}

} // namespace tavirex
