#include "gui/app/frequency_format.h"
#include "gui/app/tuning_steps.h"

#include <gtest/gtest.h>
#include <limits>
#include <vector>

namespace tavirex {
namespace {

TEST(TuningSteps, NamesTheSevenStepsAndCallsTheRestCustom) {
    const std::vector<std::pair<std::uint64_t, std::string_view>> cases = {
        {1, "1 Hz"},         {10, "10 Hz"},      {100, "100 Hz"}, {1000, "1 kHz"}, {10000, "10 kHz"},
        {100000, "100 kHz"}, {1000000, "1 MHz"}, {0, "Custom"},   {50, "Custom"},  {10'000'000, "Custom"},
    };
    for (const auto& [step, name] : cases)
        EXPECT_EQ(step_name(step), name) << step;
}

struct DigitCase {
    std::uint64_t frequency;
    std::uint64_t step;
    std::optional<std::size_t> index;
};

TEST(StepDigitIndex, MarksThePlaceOfTheStep) {
    const std::vector<DigitCase> cases = {
        {14'074'000, 1000, 4},                   // the "4" before the second dot of 14.074.000
        {14'074'000, 1, 7},                      // last digit
        {14'074'000, 10'000'000, 0},             // first digit of eight
        {14'074'000, 50, 5},                     // a custom 50 Hz step rounds to the hundreds
        {14'074'000, 0, 7},                      // no step at all marks the last digit
        {14'074'000, 3, 7},                      // log10(3) rounds to 0
        {14'074'000, 100'000'000, std::nullopt}, // larger than the display
        {144'300'000, 1'000'000, 2},
        {1'296'200'000, 1'000'000'000, 0},
        {1'296'200'000, std::numeric_limits<std::uint64_t>::max(), std::nullopt},
    };
    for (const auto& c : cases) {
        const auto digits = frequency_digits(c.frequency).digits.size();
        EXPECT_EQ(step_digit_index(digits, c.step), c.index) << c.frequency << " step " << c.step;
    }
}

TEST(StepForDigit, IsThePlaceValueOfTheDigit) {
    EXPECT_EQ(step_for_digit(8, 7), 1u);
    EXPECT_EQ(step_for_digit(8, 4), 1000u);
    EXPECT_EQ(step_for_digit(8, 0), 10'000'000u); // a custom step
    EXPECT_EQ(step_for_digit(10, 0), 1'000'000'000u);
    EXPECT_EQ(step_for_digit(20, 0), 10'000'000'000'000'000'000u);
    EXPECT_EQ(step_for_digit(25, 0), 10'000'000'000'000'000'000u); // saturates at the largest power of ten
    // A click on a digit then marks that very digit.
    for (std::size_t i = 0; i < 8; ++i)
        EXPECT_EQ(step_digit_index(8, step_for_digit(8, i)), i);
}

TEST(NamedSteps, MoveOnePlaceAndStopAtTheEnds) {
    EXPECT_EQ(larger_named_step(1000), 10000u);
    EXPECT_EQ(smaller_named_step(1000), 100u);
    EXPECT_EQ(larger_named_step(1'000'000), 1'000'000u);
    EXPECT_EQ(smaller_named_step(1), 1u);
    EXPECT_EQ(larger_named_step(50), 50u);
    EXPECT_EQ(smaller_named_step(50), 50u);
}

TEST(TunedFrequency, SaturatesInsteadOfWrapping) {
    using Limits = std::numeric_limits<std::int64_t>;
    EXPECT_EQ(tuned_frequency(14'074'000, 1, 1000), 14'075'000);
    EXPECT_EQ(tuned_frequency(14'074'000, -2, 1000), 14'072'000);
    EXPECT_EQ(tuned_frequency(30'000, -1, 1'000'000), -970'000); // negative: the setter clamps it to 30 kHz
    // A stored step beyond the signed range tunes to the top, never round to the bottom.
    EXPECT_EQ(tuned_frequency(14'074'000, 1, std::numeric_limits<std::uint64_t>::max()), Limits::max());
    EXPECT_EQ(tuned_frequency(14'074'000, -1, std::numeric_limits<std::uint64_t>::max()), Limits::min());
    EXPECT_EQ(tuned_frequency(std::numeric_limits<std::uint64_t>::max(), 1, 1), Limits::max());
    EXPECT_EQ(tuned_frequency(0, Limits::min(), std::numeric_limits<std::uint64_t>::max()), Limits::min());
}

TEST(StepDigitBlink, BlinksAtTwoHertzOnlyWhileHovered) {
    EXPECT_TRUE(step_digit_bright(false, 0.0));
    EXPECT_TRUE(step_digit_bright(false, 0.1));
    EXPECT_FALSE(step_digit_bright(true, 0.0));   // floor(0) even: dimmed
    EXPECT_FALSE(step_digit_bright(true, 0.2));   // 0.8
    EXPECT_TRUE(step_digit_bright(true, 0.25));   // 1
    EXPECT_TRUE(step_digit_bright(true, 0.49));   // 1.96
    EXPECT_FALSE(step_digit_bright(true, 0.5));   // 2
    EXPECT_TRUE(step_digit_bright(true, 1000.3)); // 4001.2
}

} // namespace
} // namespace tavirex
