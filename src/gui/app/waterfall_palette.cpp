/*
 * Maps an amplitude byte to an opaque colour in two stages: offset and gain turn the byte into a
 * level from 0 to 1, then the chosen palette turns that level into red, green and blue. Most
 * palettes are straight lines between breakpoints, evaluated by finding the segment and the
 * position inside it. A colour table holds the result of both stages for all 256 bytes, together
 * with the settings it was built from, so a caller can tell when it has to be rebuilt.
 */
#include "gui/app/waterfall_palette.h"

#include "platform/saturating_cast.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace tavirex {
namespace {

// A channel value clamped to 0..255 and truncated.
std::uint8_t channel(float value) {
    return saturating_cast<std::uint8_t>(std::clamp(value, 0.0f, 255.0f));
}

Rgba rgb(float r, float g, float b) {
    return Rgba{channel(r), channel(g), channel(b), 255};
}

// Index of the first segment whose upper breakpoint is above t, with the segment's start.
struct Segment {
    std::size_t index;
    float start;
};

template <std::size_t N> Segment find_segment(float t, const std::array<float, N>& breakpoints) {
    float start = 0.0f;
    for (std::size_t i = 0; i < N; ++i) {
        // The comparison is strict, so a level exactly on a breakpoint opens the next segment at
        // position 0. A level past the last breakpoint gets index N, which makes N breakpoints
        // describe N + 1 segments.
        if (t < breakpoints[i]) return {i, start};
        start = breakpoints[i];
    }
    return {N, start};
}

Rgba rainbow(float t) {
    const auto seg = find_segment(t, std::array{0.2f, 0.5f, 0.8f});
    switch (seg.index) {
    case 0: {
        const float s = 5.0f * t;
        return rgb(0, 0, 64.0f * s);
    }
    case 1: {
        // 3.33 stands in for 1 / 0.3, so s ends just below 1 at the upper breakpoint.
        const float s = (t - seg.start) * 3.33f;
        // The blue rise is cut to a whole number before 64 is added. At t = 0.35, s is about
        // 0.4995, which gives green 99 and blue 64 + 49 = 113.
        return rgb(0, 200.0f * s, 64.0f + channel(100.0f * s));
    }
    case 2: {
        const float s = (t - seg.start) * 3.33f;
        return rgb(255.0f * s, 200.0f + channel(55.0f * s), 164.0f - 164.0f * s);
    }
    default: {
        // Red stays full while green falls from 255 to 0, so the strongest level is pure red.
        const float s = (t - seg.start) * 5.0f;
        return rgb(255, 255.0f - 255.0f * s, 0);
    }
    }
}

// A palette made of segments, each channel start + slope * s.
struct Channels {
    // In the tables below a row's start plus its slope equals the start of the next row, as in
    // magma's red 28 + 59 = 87. Changing one number without its neighbour puts a visible jump at
    // the breakpoint.
    float r0, rk, g0, gk, b0, bk;
};

template <std::size_t N>
Rgba segmented(float t, const std::array<float, N - 1>& breakpoints, float factor,
               const std::array<Channels, N>& rows) {
    // The array types tie N rows to N - 1 breakpoints, so the index found here always names a row.
    const auto seg = find_segment(t, breakpoints);
    // The factor is one over the segment width, 4 for quarters and 5 for fifths, so s runs from 0
    // to 1 within each segment.
    const float s = (t - seg.start) * factor;
    const Channels& c = rows[seg.index];
    return rgb(c.r0 + c.rk * s, c.g0 + c.gk * s, c.b0 + c.bk * s);
}

// At t = 0.375 the second row applies with s = 0.5: red 59 - 13 = 46, green 82 + 31.5 cut to 113,
// blue 139.5 cut to 139.
Rgba viridis(float t) {
    return segmented<4>(t, {0.25f, 0.5f, 0.75f}, 4.0f,
                        {{{68, -9, 1, 81, 84, 55},
                          {59, -26, 82, 63, 139, 1},
                          {33, 61, 145, 56, 140, -42},
                          {94, 159, 201, 30, 98, -61}}});
}

Rgba magma(float t) {
    return segmented<5>(t, {0.2f, 0.4f, 0.6f, 0.8f}, 5.0f,
                        {{{0, 28, 0, 16, 4, 64},
                          {28, 59, 16, 6, 68, 48},
                          {87, 61, 22, 19, 116, -4},
                          {148, 73, 41, 44, 112, -42},
                          {221, 31, 85, 168, 70, 121}}});
}

Rgba inferno(float t) {
    return segmented<5>(t, {0.2f, 0.4f, 0.6f, 0.8f}, 5.0f,
                        {{{0, 31, 0, 11, 4, 68},
                          {31, 56, 11, 5, 72, 38},
                          {87, 56, 16, 21, 110, -12},
                          {143, 78, 37, 43, 98, -57},
                          {221, 31, 80, 175, 41, 123}}});
}

// Level 0 is a strong blue (13, 8, 135), so bytes at or below the offset do not appear black in
// this palette.
Rgba plasma(float t) {
    return segmented<5>(t, {0.2f, 0.4f, 0.6f, 0.8f}, 5.0f,
                        {{{13, 71, 8, -6, 135, 28},
                          {84, 57, 2, 10, 163, 0},
                          {141, 49, 12, 40, 163, -30},
                          {190, 50, 52, 62, 133, -51},
                          {240, 0, 114, 135, 82, -49}}});
}

// Red follows the square of the level and lags behind the other channels: t = 0.5 gives (45, 120,
// 152).
Rgba ice(float t) {
    return rgb(180.0f * (t * t), 240.0f * t, 50.0f + 205.0f * t);
}

Rgba grayscale(float t) {
    const float v = 255.0f * t;
    return rgb(v, v, v);
}

} // namespace

WaterfallPalette waterfall_palette_from_index(std::uint8_t index) {
    return index < kWaterfallPaletteCount ? static_cast<WaterfallPalette>(index)
                                          : WaterfallPalette::Grayscale;
}

std::string_view waterfall_palette_name_key(WaterfallPalette palette) {
    switch (palette) {
    case WaterfallPalette::Rainbow:
        return "palette_rainbow";
    case WaterfallPalette::Viridis:
        return "palette_viridis";
    case WaterfallPalette::Ice:
        return "palette_ice";
    case WaterfallPalette::Magma:
        return "palette_magma";
    case WaterfallPalette::Inferno:
        return "palette_inferno";
    case WaterfallPalette::Plasma:
        return "palette_plasma";
    case WaterfallPalette::Grayscale:
        break;
    }
    return "palette_grayscale";
}

float waterfall_level(std::uint8_t value, float offset, float gain) {
    // With offset 40 and gain 1, byte 120 gives 80 / 160 = 0.5, bytes up to 40 give 0, and bytes
    // from 200 give 1.
    const float t = (static_cast<float>(value) - offset) * gain / 160.0f;
    // This has to come before the clamp, which passes a NaN through because its comparisons are
    // all false.
    if (std::isnan(t)) return 0.0f;
    return std::clamp(t, 0.0f, 1.0f);
}

Rgba palette_color_at_level(WaterfallPalette palette, float t) {
    switch (palette) {
    case WaterfallPalette::Rainbow:
        return rainbow(t);
    case WaterfallPalette::Viridis:
        return viridis(t);
    case WaterfallPalette::Ice:
        return ice(t);
    case WaterfallPalette::Magma:
        return magma(t);
    case WaterfallPalette::Inferno:
        return inferno(t);
    case WaterfallPalette::Plasma:
        return plasma(t);
    case WaterfallPalette::Grayscale:
        break;
    }
    return grayscale(t);
}

Rgba palette_color(std::uint8_t palette_index, float offset, float gain, std::uint8_t value) {
    return palette_color_at_level(waterfall_palette_from_index(palette_index),
                                  waterfall_level(value, offset, gain));
}

// Comparing with == would never match a NaN setting and would rebuild the table on each request.
// Bit comparison does tell 0.0 from -0.0, which costs no more than a rebuild.
bool WaterfallColorTable::matches(std::uint8_t palette, float off, float g) const {
    return palette_index == palette &&
           std::bit_cast<std::uint32_t>(offset) == std::bit_cast<std::uint32_t>(off) &&
           std::bit_cast<std::uint32_t>(gain) == std::bit_cast<std::uint32_t>(g);
}

WaterfallColorTable make_color_table(std::uint8_t palette_index, float offset, float gain) {
    WaterfallColorTable table;
    table.palette_index = palette_index;
    table.offset = offset;
    table.gain = gain;
    // The counter is wider than a byte because a byte would wrap from 255 to 0 and the loop would
    // never end.
    for (std::size_t b = 0; b < table.colors.size(); ++b)
        table.colors[b] = palette_color(palette_index, offset, gain, static_cast<std::uint8_t>(b));
    return table;
}

} // namespace tavirex
