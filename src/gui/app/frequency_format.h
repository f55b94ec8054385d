#pragma once
// Frequencies as the operator reads them: dotted digit groups ("07.074.000").

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace tavirex {

// The digits of a frequency in Hz, zero-padded to 8, 9 or at least 10 places, and the positions (from the
// left, counted from 0) before which a dot is drawn.
struct FrequencyDigits {
    std::string digits;
    std::array<std::size_t, 3> dots{};
    std::size_t dot_count = 0;

    bool dot_before(std::size_t position) const;
};

FrequencyDigits frequency_digits(std::uint64_t hz);

// 7,074,000 gives "07.074.000"; 144,300,000 gives "144.300.000"; 1,296,200,000 gives "1.296.200.000".
std::string format_frequency(std::uint64_t hz);

} // namespace tavirex
