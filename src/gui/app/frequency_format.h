#pragma once
// Frequencies as the operator reads them: dotted digit groups ("07.074.000") and MHz in lists ("07.074").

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

// MHz with three decimals, rounded, zero-padded on the left to at least `min_width` characters: 7 100 000 Hz
// is "07.100" at the width 6 and "007.100" at 7; 145 500 000 Hz is "145.500" at both. Every list of memories
// and stations writes its frequencies with it, so one memory reads alike in every window.
std::string mhz_text(std::uint64_t hz, std::size_t min_width = 6);

} // namespace tavirex
