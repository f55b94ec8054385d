#pragma once
// The software painter's colour arithmetic: ImGui's colours as floats, fragments in 8-bit levels and
// "source alpha over" blending into 0x00RRGGBB pixels, rounded as the OpenGL back end's blending does.

#include <algorithm>
#include <cstdint>
#include <imgui.h>

namespace tavirex::shell::soft {

struct Colour {
    float r, g, b, a; // 0..1, not premultiplied
    bool operator==(const Colour&) const = default;
};

inline Colour colour_of(ImU32 c) {
    constexpr float k = 1.0f / 255.0f;
    return {static_cast<float>((c >> IM_COL32_R_SHIFT) & 0xFF) * k,
            static_cast<float>((c >> IM_COL32_G_SHIFT) & 0xFF) * k,
            static_cast<float>((c >> IM_COL32_B_SHIFT) & 0xFF) * k,
            static_cast<float>((c >> IM_COL32_A_SHIFT) & 0xFF) * k};
}

// A colour texel packed 0xAARRGGBB.
inline Colour colour_of_texel(std::uint32_t argb) {
    constexpr float k = 1.0f / 255.0f;
    return {static_cast<float>((argb >> 16) & 0xFF) * k, static_cast<float>((argb >> 8) & 0xFF) * k,
            static_cast<float>(argb & 0xFF) * k, static_cast<float>(argb >> 24) * k};
}

inline Colour modulate(const Colour& c, const Colour& t) {
    return {c.r * t.r, c.g * t.g, c.b * t.b, c.a * t.a};
}

// Rounds to a level 0..255 (a NaN gives 0); written with min and max, which compile without branches.
inline std::uint32_t to_byte(float v) {
    return static_cast<std::uint32_t>(std::min(255.0f, std::max(0.0f, v + 0.5f)));
}

// A fragment in 8-bit levels with its colour already multiplied by its alpha, ready to be blended: the levels
// of an ImGui colour are exact, so integer arithmetic rounds as the float formula does.
struct Source {
    std::uint32_t rb, g;       // red and blue in two 16-bit lanes, green: level x alpha
    std::uint32_t alpha, keep; // alpha and 255 - alpha
    std::uint32_t opaque;      // the pixel when alpha is 255
};

inline Source source_of(const Colour& c) {
    const std::uint32_t a = to_byte(c.a * 255.0f);
    const std::uint32_t r = to_byte(c.r * 255.0f), g = to_byte(c.g * 255.0f), b = to_byte(c.b * 255.0f);
    return {((r * a) << 16) | (b * a), g * a, a, 255 - a, (r << 16) | (g << 8) | b};
}

// "Source alpha over": dst = src * a + dst * (1 - a), rounded to the nearest level; both 16-bit lanes are
// divided by 255 at once ((t + (t >> 8)) >> 8 with t = x + 128 rounds x / 255 exactly for x <= 255 * 255).
// The top byte of the pixel is left as the clear made it.
// The formula is exact at both ends (alpha 0 leaves the pixel, 255 gives the fragment): where alpha changes
// from pixel to pixel, blending every pixel costs less than mispredicted tests.
inline std::uint32_t mixed(std::uint32_t dst, const Source& s) {
    std::uint32_t rb = (dst & 0x00FF00FFu) * s.keep + s.rb + 0x00800080u;
    std::uint32_t g = ((dst >> 8) & 0xFFu) * s.keep + s.g + 0x80u;
    rb = ((rb + ((rb >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
    g = ((g + (g >> 8)) >> 8) & 0xFFu;
    return (dst & 0xFF000000u) | rb | (g << 8);
}

inline void blend(std::uint32_t& dst, const Source& s) {
    if (s.alpha == 0) return;
    if (s.alpha == 255) {
        dst = (dst & 0xFF000000u) | s.opaque;
        return;
    }
    dst = mixed(dst, s);
}

inline void over(std::uint32_t& dst, const Colour& c) {
    blend(dst, source_of(c));
}

// A constant fragment over a run of pixels.
inline void fill_run(std::uint32_t* row, int count, const Source& s) {
    if (count <= 0 || s.alpha == 0) return;
    if (s.alpha == 255) {
        for (int i = 0; i < count; ++i)
            row[i] = (row[i] & 0xFF000000u) | s.opaque;
        return;
    }
    for (int i = 0; i < count; ++i)
        blend(row[i], s);
}

} // namespace tavirex::shell::soft
