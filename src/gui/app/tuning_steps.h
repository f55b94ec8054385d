#pragma once
// Tuning steps: the seven named steps, the digit of the large display that shows a step, the step a digit
// click picks, and tuning by whole steps without overflow.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace tavirex {

struct TuningStep {
    std::uint64_t hz;
    std::string_view name;
};

inline constexpr std::array<TuningStep, 7> kTuningSteps{{
    {1, "1 Hz"},
    {10, "10 Hz"},
    {100, "100 Hz"},
    {1'000, "1 kHz"},
    {10'000, "10 kHz"},
    {100'000, "100 kHz"},
    {1'000'000, "1 MHz"},
}};

inline constexpr std::string_view kCustomStepName = "Custom";

// Index in `kTuningSteps`, or nothing for a custom step.
std::optional<std::size_t> named_step_index(std::uint64_t step);

// "1 Hz" ... "1 MHz", or "Custom".
std::string_view step_name(std::uint64_t step);

// The digit (from the left) whose place value is the step rounded to a power of ten, in a display of
// `digit_count` digits; nothing when the step is beyond the display. A step of 0 marks the last digit.
std::optional<std::size_t> step_digit_index(std::size_t digit_count, std::uint64_t step);

// The step a click on digit `index` picks: its place value. Saturates at 10^19, the largest power of ten
// that fits.
std::uint64_t step_for_digit(std::size_t digit_count, std::size_t index);

// The next larger and next smaller named steps; a step at the end of the list (or a custom one) is kept.
std::uint64_t larger_named_step(std::uint64_t step);
std::uint64_t smaller_named_step(std::uint64_t step);

// `frequency` moved by `steps` × `step` Hz, saturated to the signed 64-bit range: tuning can never wrap round
// to the other end of the band, however large a stored step is. The setter clamps the result to the radio.
std::int64_t tuned_frequency(std::uint64_t frequency, std::int64_t steps, std::uint64_t step);

// Whether the step digit is drawn bright: always when the pointer is away from the panel, else it blinks at
// 2 Hz, dimmed while the integer part of time × 4 is even.
bool step_digit_bright(bool panel_hovered, double time_seconds);

} // namespace tavirex
