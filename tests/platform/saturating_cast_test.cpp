/*
 * Pins down a conversion from floating point to integers in the cases where a plain cast would be
 * undefined: out-of-range values stop at the nearest limit and NaN gives 0. In-range values lose
 * their fraction toward zero.
 */
#include "platform/saturating_cast.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <limits>

namespace tavirex {
namespace {

TEST(SaturatingCastTest, SaturatesAndMapsNanToZero) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    EXPECT_EQ(saturating_cast<std::uint8_t>(nan), 0);
    EXPECT_EQ(saturating_cast<std::uint8_t>(-3.5), 0);
    // Cut, not rounded: 255 would fit as well.
    EXPECT_EQ(saturating_cast<std::uint8_t>(254.9), 254);
    EXPECT_EQ(saturating_cast<std::uint8_t>(1e9), 255);
    EXPECT_EQ(saturating_cast<std::int64_t>(inf), std::numeric_limits<std::int64_t>::max());
    EXPECT_EQ(saturating_cast<std::int64_t>(-inf), std::numeric_limits<std::int64_t>::min());
    EXPECT_EQ(saturating_cast<std::int64_t>(-2.7), -2);
    EXPECT_EQ(saturating_cast<std::uint64_t>(1.9e19), std::numeric_limits<std::uint64_t>::max());
    EXPECT_EQ(saturating_cast<std::uint64_t>(14074000.0), 14074000u);
    EXPECT_EQ(saturating_cast<std::uint32_t>(std::numeric_limits<float>::quiet_NaN()), 0u);
    EXPECT_EQ(saturating_cast<std::int32_t>(3e9f), std::numeric_limits<std::int32_t>::max());
    // The largest doubles either side of 2^64: the one below converts exactly, 2^64 itself saturates.
    EXPECT_EQ(saturating_cast<std::uint64_t>(1.8446744073709550e19), 18446744073709549568u);
    // The type's maximum, 2^64 - 1, has no exact double and rounds up to 2^64, so a test for
    // "greater than the maximum" made in doubles would let this value through.
    EXPECT_EQ(saturating_cast<std::uint64_t>(1.8446744073709552e19), std::numeric_limits<std::uint64_t>::max());
    EXPECT_EQ(saturating_cast<std::int64_t>(1e300), std::numeric_limits<std::int64_t>::max());
}

} // namespace
} // namespace tavirex
