/*
 * Checks how raw meter bytes become readout text and a lit share of the power bar, and which rated
 * power belongs to a radio. The cases sit on calibration points, between them and just beyond the
 * end of a scale, where a wrong rounding or limit would show. The power text joins two inputs, the
 * calibrated share of the raw value and the rated watts.
 */
#include "comm/radio_model.h"
#include "gui/widgets/meter_readouts.h"
#include "gui/widgets/meter_scale.h"

#include <gtest/gtest.h>

namespace tavirex {
namespace {

struct ReadoutCase {
    std::uint8_t raw;
    const char* text;
};

// The raw value is cast to int for the message because a std::uint8_t would print as a character.
void expect_readouts(MeterReadout readout, std::initializer_list<ReadoutCase> cases) {
    for (const ReadoutCase& c : cases)
        EXPECT_EQ(readout(c.raw), c.text) << "raw " << static_cast<int>(c.raw);
}

TEST(MeterReadouts, SMeterCountsSUnitsThenDecibelsOverS9) {
    // Below 120 the unit goes up every 13 raw steps, so 25 is still S1 and 26 is S2. From 120 on,
    // a raw step is worth about half a decibel, and the count goes on past 241 instead of stopping
    // at +60dB.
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

TEST(MeterReadouts, SwrFollowsTheRadiosCalibrationPoints) {
    // Values between two points are interpolated. Raw 100 lies halfway between 80 (2.0) and 120
    // (3.0), which gives 2.5. Beyond 120 the text stops giving a figure.
    expect_readouts(swr_text, {{0, "1.0"},
                               {24, "1.2"}, // exactly 1.25, halfway to the 1.5 point: to even
                               {30, "1.3"},
                               {48, "1.5"},
                               {64, "1.8"}, // exactly 1.75
                               {80, "2.0"},
                               {100, "2.5"},
                               {120, "3.0"},
                               {121, ">3.0"},
                               {255, ">3.0"}});
}

TEST(MeterReadouts, AlcIsAPercentageHeldAtAHundred) {
    // On a scale of 120, raw 3 is 2.5% and raw 63 is 52.5%, shown as 3% and 52%. A change in the
    // order or precision of the arithmetic can alter these two.
    expect_readouts(alc_text,
                    {{0, "0%"}, {3, "3%"}, {63, "52%"}, {120, "100%"}, {121, "100%"}, {255, "100%"}});
}

TEST(MeterReadouts, CompressionFollowsTheRadiosCalibrationPoints) {
    // The slope changes at 130: raw 186 is 56 of the 111 steps from 130 to 241, so 15 + 15 * 56 /
    // 111 gives 22.6, shown as 23dB.
    expect_readouts(comp_text, {{0, "0dB"},
                                {65, "8dB"}, // 7.5 goes up
                                {130, "15dB"},
                                {186, "23dB"},
                                {241, "30dB"},
                                {255, "30dB"}});
}

TEST(MeterReadouts, PowerIsTheCalibratedShareOfTheRatedPower) {
    struct Case {
        std::uint8_t raw;
        float rated;
        const char* text;
    };
    // Half power is at raw 143 and full power at 213, so 178 lies midway between them and gives
    // 75%. Half of 75 W is 37.5 and is shown as 38W. Raw values above 213 stay at the rated power.
    for (const Case& c :
         {Case{0, 100, "0W"}, Case{72, 100, "25W"}, Case{143, 100, "50W"}, Case{178, 100, "75W"},
          Case{213, 100, "100W"}, Case{255, 100, "100W"}, Case{143, 10, "5W"}, Case{213, 10, "10W"},
          Case{255, 10, "10W"}, Case{143, 75, "38W"}, Case{213, 75, "75W"}})
        EXPECT_EQ(power_text(c.raw, c.rated), c.text)
            << "raw " << static_cast<int>(c.raw) << " of " << c.rated;
}

TEST(MeterReadouts, ThePowerBarLightsTheCalibratedShare) {
    EXPECT_FLOAT_EQ(power_share(0), 0.0f);
    EXPECT_FLOAT_EQ(power_share(143), 0.5f);
    EXPECT_FLOAT_EQ(power_share(213), 1.0f);
    EXPECT_FLOAT_EQ(power_share(255), 1.0f);
    EXPECT_EQ(lit_segment_count(power_share(143)), 30);
}

TEST(RatedPower, ComesFromTheModelTableByBand) {
    struct Case {
        RadioModel model;
        std::uint64_t hz;
        float watts;
    };
    // For the IC-9700 the rating depends on the band: 100, 75 and 10 W for the three tested here.
    // The IC-705 gives 10 W on both of its frequencies.
    for (const Case& c : {Case{RadioModel::Ic7300, 14074000, 100}, Case{RadioModel::Ic705, 14074000, 10},
                          Case{RadioModel::Ic705, 145000000, 10}, Case{RadioModel::Ic9700, 144000000, 100},
                          Case{RadioModel::Ic9700, 148000000, 100}, Case{RadioModel::Ic9700, 432100000, 75},
                          Case{RadioModel::Ic9700, 1296000000, 10}, Case{RadioModel::Ic7100, 7074000, 100},
                          Case{RadioModel::Ic7610, 7074000, 100}})
        EXPECT_FLOAT_EQ(rated_power_watts(c.model, c.hz), c.watts)
            << radio_model_info(c.model).settings_text << " at " << c.hz;
}

} // namespace
} // namespace tavirex
