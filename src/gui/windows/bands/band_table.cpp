/*
 * Answers questions about the band presets for a given frequency, radio model or width, and keeps
 * no state. The mark test combines the three band tests, so changing one of them also changes when
 * the mark shows.
 */
#include "gui/windows/bands/band_table.h"

#include <algorithm>

namespace tavirex {

bool band_lit(const BandPreset& band, std::uint64_t hz) {
    // Both edges belong to the band.
    return band.low <= hz && hz <= band.high;
}

bool band_tunable(const BandPreset& band, RadioModel model) {
    // The preset frequency stands for the whole band; the edges are not checked.
    return model_can_tune(model, band.tune);
}

bool band_shown(const BandPreset& band, RadioModel model) {
    if (band.row != BandRow::VUhf) return true;
    return std::any_of(kBandPresets.begin(), kBandPresets.end(), [&](const BandPreset& other) {
        return other.row == BandRow::VUhf && band_tunable(other, model);
    });
}

bool band_mark_shown(std::uint64_t hz, RadioModel model) {
    return std::any_of(kBandPresets.begin(), kBandPresets.end(), [&](const BandPreset& band) {
        return band_shown(band, model) && band_tunable(band, model) && band_lit(band, hz);
    });
}

float band_button_width(BandRow row, float available) {
    // Five, three or two buttons with their gaps of 6 points, leaving a little room at the right.
    float width = 0;
    switch (row) {
    case BandRow::HfFirst:
    case BandRow::HfSecond:
        // With 324 points available each button gets 300 / 5 - 1 = 59, and the row takes 319.
        width = (available - 24) / 5 - 1;
        break;
    case BandRow::VUhf:
    case BandRow::Cb:
        width = (available - 12) / 3 - 1.5f;
        break;
    case BandRow::Pirate:
        width = (available - 6) * 0.5f - 1.5f;
        break;
    }
    // In a very narrow window the formulas fall to 0 or below, so the width stops at 10.
    return std::max(width, 10.0f);
}

} // namespace tavirex
