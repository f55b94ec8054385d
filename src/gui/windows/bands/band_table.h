#pragma once
// The band buttons' fixed table: each band's edges, the frequency and mode a click tunes to, the row it is
// drawn in, and which bands a radio can reach (from the model's tuning ranges). Also the widths of the buttons of a row.

#include "comm/radio_mode.h"
#include "comm/radio_model.h"

#include <array>
#include <cstdint>
#include <string_view>

namespace tavirex {

enum class BandRow : std::uint8_t { HfFirst, HfSecond, VUhf, Cb, Pirate };

struct BandPreset {
    std::string_view label;
    std::uint64_t low = 0;  // Hz, inclusive
    std::uint64_t high = 0; // Hz, inclusive
    std::uint64_t tune = 0; // Hz
    RadioMode mode = RadioMode::Usb;
    BandRow row = BandRow::HfFirst;
};

// In drawing order.
inline constexpr std::array<BandPreset, 18> kBandPresets{{
    {"160m", 1'800'000, 2'000'000, 1'840'000, RadioMode::Lsb, BandRow::HfFirst},
    {"80m", 3'500'000, 3'800'000, 3'650'000, RadioMode::Lsb, BandRow::HfFirst},
    {"40m", 7'000'000, 7'200'000, 7'100'000, RadioMode::Lsb, BandRow::HfFirst},
    {"30m", 10'100'000, 10'150'000, 10'100'000, RadioMode::Cw, BandRow::HfFirst},
    {"20m", 14'000'000, 14'350'000, 14'200'000, RadioMode::Usb, BandRow::HfFirst},
    {"17m", 18'068'000, 18'168'000, 18'100'000, RadioMode::Usb, BandRow::HfSecond},
    {"15m", 21'000'000, 21'450'000, 21'200'000, RadioMode::Usb, BandRow::HfSecond},
    {"12m", 24'890'000, 24'990'000, 24'900'000, RadioMode::Usb, BandRow::HfSecond},
    {"10m", 28'000'000, 29'700'000, 28'500'000, RadioMode::Usb, BandRow::HfSecond},
    {"6m", 50'000'000, 52'000'000, 50'100'000, RadioMode::Usb, BandRow::HfSecond},
    {"2m VHF", 144'000'000, 146'000'000, 145'500'000, RadioMode::Fm, BandRow::VUhf},
    {"70cm UHF", 430'000'000, 440'000'000, 433'500'000, RadioMode::Fm, BandRow::VUhf},
    {"23cm SHF", 1'240'000'000, 1'300'000'000, 1'296'000'000, RadioMode::Fm, BandRow::VUhf},
    {"CB C19", 26'960'000, 27'410'000, 27'185'000, RadioMode::Am, BandRow::Cb},
    {"SSTV", 27'650'000, 27'750'000, 27'700'000, RadioMode::Usb, BandRow::Cb},
    {"11m DX", 27'553'000, 27'557'000, 27'555'000, RadioMode::Usb, BandRow::Cb},
    {"45m", 6'500'000, 6'700'000, 6'660'000, RadioMode::Lsb, BandRow::Pirate},
    {"88m", 3'200'000, 3'500'000, 3'420'000, RadioMode::Lsb, BandRow::Pirate},
}};

inline constexpr float kBandButtonHeight = 22;
inline constexpr float kBandItemSpacing = 6;

// Both edges belong to the band.
bool band_lit(const BandPreset& band, std::uint64_t hz);

// Whether the band is drawn for this radio: the V/UHF row only for a model that tunes to one of its bands.
bool band_shown(const BandPreset& band, RadioModel model);

// Whether the radio tunes to the band's preset frequency; a drawn band it cannot tune is greyed.
bool band_tunable(const BandPreset& band, RadioModel model);

// The "★" of the tab title: some button this radio can use is lit.
bool band_mark_shown(std::uint64_t hz, RadioModel model);

// The width of each button of `row` when the tab is `available` points wide; never below 10.
float band_button_width(BandRow row, float available);

} // namespace tavirex
