#pragma once
// Float-to-integer conversion that never invokes undefined behaviour: out-of-range values saturate at the
// target's limits and not-a-number gives 0. Every frequency, duration or level computed in floating point
// reaches an integer through this.

#include <cmath>
#include <concepts>
#include <limits>

namespace tavirex {

template <std::integral To, std::floating_point From> constexpr To saturating_cast(From value) {
    if (std::isnan(value)) return To{0};
    // Compare in long double, wide enough to hold every 64-bit limit exactly.
    const long double v = value;
    constexpr long double lo = static_cast<long double>(std::numeric_limits<To>::min());
    constexpr long double hi = static_cast<long double>(std::numeric_limits<To>::max());
    if (v <= lo) return std::numeric_limits<To>::min();
    if (v >= hi) return std::numeric_limits<To>::max();
    return static_cast<To>(v); // truncates toward zero
}

} // namespace tavirex
