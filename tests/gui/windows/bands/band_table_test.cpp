/*
 * Checks the band table against radio models and frequencies: which bands are drawn, which of
 * those can be tuned, which light up, and whether the tab is marked. A band can be drawn but
 * greyed when the radio does not tune to it, so being shown and being tunable are separate
 * questions. The last test covers the button widths.
 */
#include "gui/windows/bands/band_table.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace tavirex {
namespace {

// Asks only whether a band is drawn, not whether it is tunable, and keeps the order of the table.
std::vector<std::string> lit_bands(std::uint64_t hz, RadioModel model) {
    std::vector<std::string> lit;
    for (const BandPreset& band : kBandPresets)
        if (band_shown(band, model) && band_lit(band, hz)) lit.emplace_back(band.label);
    return lit;
}

struct LitCase {
    std::uint64_t hz;
    RadioModel model;
    std::vector<std::string> lit;
};

TEST(BandTable, LightsTheBandsHoldingTheFrequencyBoundsIncluded) {
    // Both ends belong to the band: 2,000,000 Hz lights 160m and one hertz more lights nothing.
    // Bands may overlap, as 80m and 88m do at 3.5 MHz, and 27,410,001 to 27,552,999 marks a gap
    // with both ends dark.
    const std::vector<LitCase> cases{
        {1'800'000, RadioModel::Ic7300, {"160m"}},
        {2'000'000, RadioModel::Ic7300, {"160m"}},
        {2'000'001, RadioModel::Ic7300, {}},
        {1'799'999, RadioModel::Ic7300, {}},
        {3'500'000, RadioModel::Ic7300, {"80m", "88m"}},
        {27'555'000, RadioModel::Ic7300, {"11m DX"}},
        {27'410'001, RadioModel::Ic7300, {}},
        {27'552'999, RadioModel::Ic7300, {}},
        {27'410'000, RadioModel::Ic7300, {"CB C19"}},
        {145'000'000, RadioModel::Ic7300, {}},
        {145'000'000, RadioModel::Ic7610, {}},
        {145'000'000, RadioModel::Ic705, {"2m VHF"}},
        {1'300'000'000, RadioModel::Ic9700, {"23cm SHF"}},
        {435'000'000, RadioModel::Ic7100, {"70cm UHF"}},
        {6'600'000, RadioModel::Ic7300, {"45m"}},
    };
    for (const LitCase& c : cases) {
        EXPECT_EQ(lit_bands(c.hz, c.model), c.lit) << c.hz;
        // The two agree because no case here lights a greyed band; the mark ignores those, while
        // lit_bands() would list them.
        EXPECT_EQ(band_mark_shown(c.hz, c.model), !c.lit.empty()) << c.hz;
    }
}

TEST(BandTable, PresetsTuneInsideTheirOwnBand) {
    for (const BandPreset& band : kBandPresets)
        EXPECT_TRUE(band_lit(band, band.tune)) << band.label;
    // Relies on 30 m being the fourth entry of the table, so reordering the presets breaks it.
    EXPECT_EQ(kBandPresets[3].tune, 10'100'000u); // 30 m tunes to its lower edge, in CW
    EXPECT_EQ(kBandPresets[3].mode, RadioMode::Cw);
}

// Per model, the bands it offers (drawn and tunable) and those drawn greyed; the V/UHF row is not drawn for
// a radio that tunes to none of its bands.
TEST(BandTable, EachRadioOffersTheBandsItTunesAndGreysTheOthers) {
    const std::vector<std::string> hf_cb_pirate{"160m",   "80m",  "40m",    "30m", "20m",
                                                "17m",    "15m",  "12m",    "10m", "6m",
                                                "CB C19", "SSTV", "11m DX", "45m", "88m"};
    auto with = [&](std::vector<std::string> extra) {
        std::vector<std::string> all = hf_cb_pirate;
        // Index 10 is just after 6m and before CB C19, where the V/UHF row stands in the table.
        all.insert(all.begin() + 10, extra.begin(), extra.end());
        return all;
    };
    struct Case {
        RadioModel model;
        std::vector<std::string> offered;
        std::vector<std::string> greyed;
    };
    const std::vector<Case> cases{
        {RadioModel::Ic7300, hf_cb_pirate, {}},
        {RadioModel::Ic7610, hf_cb_pirate, {}},
        {RadioModel::Ic705, with({"2m VHF", "70cm UHF"}), {"23cm SHF"}},
        {RadioModel::Ic7100, with({"2m VHF", "70cm UHF"}), {"23cm SHF"}},
        {RadioModel::Ic9700, {"2m VHF", "70cm UHF", "23cm SHF"}, hf_cb_pirate},
    };
    for (const Case& c : cases) {
        std::vector<std::string> offered;
        std::vector<std::string> greyed;
        for (const BandPreset& band : kBandPresets) {
            // A band that is not drawn goes into neither list, which is why the IC-7300 has
            // nothing greyed.
            if (!band_shown(band, c.model)) continue;
            (band_tunable(band, c.model) ? offered : greyed).emplace_back(band.label);
        }
        const auto name = radio_model_info(c.model).settings_text;
        EXPECT_EQ(offered, c.offered) << name;
        EXPECT_EQ(greyed, c.greyed) << name;
    }
    // A greyed band never marks the tab, even while the frequency lies in it.
    EXPECT_FALSE(band_mark_shown(14'200'000, RadioModel::Ic9700));
    EXPECT_FALSE(band_mark_shown(1'296'000'000, RadioModel::Ic705));
}

// The width depends on the row as well as the space: 324 points give buttons of 59 in one row, 312
// give 98.5 in another. Too little, zero or negative space all end at 10, so a width is never
// negative.
TEST(BandTable, ButtonWidthsLeaveRoomAndNeverFallBelowTen) {
    EXPECT_FLOAT_EQ(band_button_width(BandRow::HfFirst, 324), 59);
    EXPECT_FLOAT_EQ(band_button_width(BandRow::Cb, 312), 98.5f);
    EXPECT_FLOAT_EQ(band_button_width(BandRow::Pirate, 306), 148.5f);
    EXPECT_FLOAT_EQ(band_button_width(BandRow::HfSecond, 78), 10);
    EXPECT_FLOAT_EQ(band_button_width(BandRow::VUhf, 0), 10);
    EXPECT_FLOAT_EQ(band_button_width(BandRow::Pirate, -50), 10);
}

} // namespace
} // namespace tavirex
