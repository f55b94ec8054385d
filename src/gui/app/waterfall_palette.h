#pragma once
// The seven waterfall palettes and the mapping of one spectrum byte to a colour under a noise threshold
// (dB offset) and a contrast factor.

#include "gui/app/rgba.h"

#include <array>
#include <cstdint>
#include <string_view>

namespace tavirex {

enum class WaterfallPalette : std::uint8_t { Rainbow, Viridis, Ice, Magma, Inferno, Plasma, Grayscale };

inline constexpr std::size_t kWaterfallPaletteCount = 7;

// The palette a stored index stands for; any index above 6 is Grayscale.
WaterfallPalette waterfall_palette_from_index(std::uint8_t index);

// Translation key of a palette's name ("palette_rainbow" ... "palette_grayscale").
std::string_view waterfall_palette_name_key(WaterfallPalette palette);

// Level 0..1 of a byte: (byte - offset) * gain / 160 in single precision, clamped; not-a-number gives 0.
float waterfall_level(std::uint8_t value, float offset, float gain);

// Colour of a level 0..1 in a palette (always opaque).
Rgba palette_color_at_level(WaterfallPalette palette, float level);

// Colour of one spectrum byte.
Rgba palette_color(std::uint8_t palette_index, float offset, float gain, std::uint8_t value);

// The 256 colours of one palette under one threshold and contrast: a scope line costs one lookup per point.
struct WaterfallColorTable {
    std::uint8_t palette_index = 0;
    float offset = 0;
    float gain = 0;
    std::array<Rgba, 256> colors{};

    // Whether the table was built for exactly these settings (bit-wise, so a NaN setting still matches).
    bool matches(std::uint8_t palette, float off, float g) const;
};

WaterfallColorTable make_color_table(std::uint8_t palette_index, float offset, float gain);

} // namespace tavirex
