/*
 * Works out tuning steps and moves by arithmetic on the arguments alone, with no stored state.
 * step_for_digit and step_digit_index mirror each other: in a display of nine digits, index 5
 * gives 1000 Hz, and 1000 Hz gives index 5.
 */
#include "gui/app/tuning_steps.h"

#include "platform/saturating_cast.h"

#include <cmath>
#include <limits>

namespace tavirex {
namespace {

constexpr std::size_t kLargestPowerOfTen = 19;

constexpr std::uint64_t power_of_ten(std::size_t exponent) {
    std::uint64_t value = 1;
    // Stops at 10^19, since 10^20 no longer fits in 64 bits.
    for (std::size_t i = 0; i < exponent && i < kLargestPowerOfTen; ++i)
        value *= 10;
    return value;
}

} // namespace

std::optional<std::size_t> named_step_index(std::uint64_t step) {
    for (std::size_t i = 0; i < kTuningSteps.size(); ++i)
        if (kTuningSteps[i].hz == step) return i;
    return std::nullopt;
}

std::string_view step_name(std::uint64_t step) {
    const auto index = named_step_index(step);
    return index ? kTuningSteps[*index].name : kCustomStepName;
}

std::optional<std::size_t> step_digit_index(std::size_t digit_count, std::uint64_t step) {
    // Rounds the logarithm, not the step, so 2500 (log 3.40) counts as 1000 and 5000 (log 3.70) as
    // 10,000.
    const double exponent = std::round(std::log10(static_cast<double>(step)));
    const std::size_t r =
        exponent > 0 ? static_cast<std::size_t>(exponent) : 0; // -inf (step 0) and NaN give 0
    if (r >= digit_count) return std::nullopt;
    return digit_count - r - 1;
}

std::uint64_t step_for_digit(std::size_t digit_count, std::size_t index) {
    if (index >= digit_count) return 1;
    return power_of_ten(digit_count - index - 1);
}

std::uint64_t larger_named_step(std::uint64_t step) {
    const auto index = named_step_index(step);
    if (!index || *index + 1 >= kTuningSteps.size()) return step;
    return kTuningSteps[*index + 1].hz;
}

std::uint64_t smaller_named_step(std::uint64_t step) {
    const auto index = named_step_index(step);
    if (!index || *index == 0) return step;
    return kTuningSteps[*index - 1].hz;
}

std::int64_t tuned_frequency(std::uint64_t frequency, std::int64_t steps, std::uint64_t step) {
    using Limits = std::numeric_limits<std::int64_t>;
    // 128 bits hold even the extremes: the product stays below 2^127 in size, and adding the
    // frequency cannot push it over.
    const __int128 sum = static_cast<__int128>(frequency) + static_cast<__int128>(steps) * step;
    if (sum > Limits::max()) return Limits::max();
    if (sum < Limits::min()) return Limits::min();
    return static_cast<std::int64_t>(sum);
}

bool step_digit_bright(bool panel_hovered, double time_seconds) {
    if (!panel_hovered) return true;
    // At 0.3 s the product is 1.2, whose integer part 1 is odd, so the digit is bright; at 0.6 s
    // it is 2.4 and the digit is dimmed.
    return saturating_cast<std::int64_t>(time_seconds * 4.0) % 2 != 0;
}

} // namespace tavirex
