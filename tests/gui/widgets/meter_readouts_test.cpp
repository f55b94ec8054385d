#include "gui/widgets/meter_readouts.h"

#include <gtest/gtest.h>

namespace tavirex {
namespace {

struct ReadoutCase {
    std::uint8_t raw;
    const char* text;
};

void expect_readouts(MeterReadout readout, std::initializer_list<ReadoutCase> cases) {
    for (const ReadoutCase& c : cases)
        EXPECT_EQ(readout(c.raw), c.text) << "raw " << static_cast<int>(c.raw);
}

TEST(MeterReadouts, SMeterCountsSUnitsThenDecibelsOverS9) {
    expect_readouts(s_meter_text, {{0, "S0"},
                                   {12, "S0"},
                                   {13, "S1"},
                                   {25, "S1"},
                                   {26, "S2"},
                                   {117, "S9"},
                                   {119, "S9"},
                                   {120, "S9 +0dB"},
                                   {121, "S9 +0dB"},
                                   {122, "S9 +1dB"},
                                   {241, "S9 +60dB"},
                                   {255, "S9 +67dB"}});
}

TEST(MeterReadouts, SwrRunsFromOneToThreeWithTiesOnTheStoredValue) {
    expect_readouts(swr_text, {{0, "1.0"},
                               {3, "1.0"},
                               {15, "1.2"}, // exactly 1.25: to even
                               {30, "1.5"},
                               {60, "2.0"},
                               {63, "2.0"}, // 2.05 is stored just below
                               {120, "3.0"},
                               {121, ">3.0"},
                               {255, ">3.0"}});
}

TEST(MeterReadouts, AlcIsAPercentageHeldAtAHundred) {
    expect_readouts(alc_text,
                    {{0, "0%"}, {3, "3%"}, {63, "52%"}, {120, "100%"}, {121, "100%"}, {255, "100%"}});
}

TEST(MeterReadouts, CompressionIsInDecibelsHeldAtTwentyFive) {
    expect_readouts(comp_text, {{0, "0dB"}, {70, "9dB"}, {206, "25dB"}, {210, "25dB"}, {255, "25dB"}});
}

TEST(MeterReadouts, PowerIsInWattsHeldAtAHundred) {
    expect_readouts(power_text, {{0, "0W"}, {106, "50W"}, {213, "100W"}, {255, "100W"}});
}

} // namespace
} // namespace tavirex
