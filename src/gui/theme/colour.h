#pragma once
// Colours of the painted widgets: opaque sRGB bytes, the premultiplied form a painter receives, and the
// conversion to the straight (unmultiplied) alpha that our renderer blends with.

#include "gui/app/rgba.h"

#include <cstdint>

namespace tavirex {

using Rgba8 = Rgba;

// An opaque colour from 0xRRGGBB.
constexpr Rgba8 rgb_hex(std::uint32_t hex) {
    return Rgba8{static_cast<std::uint8_t>(hex >> 16), static_cast<std::uint8_t>(hex >> 8),
                 static_cast<std::uint8_t>(hex), 255};
}

// A premultiplied colour given as the four bytes R, G, B, A from 0xRRGGBBAA.
constexpr Rgba8 premultiplied_hex(std::uint32_t hex) {
    return Rgba8{static_cast<std::uint8_t>(hex >> 24), static_cast<std::uint8_t>(hex >> 16),
                 static_cast<std::uint8_t>(hex >> 8), static_cast<std::uint8_t>(hex)};
}

// `colour` at an unmultiplied opacity, premultiplied in linear light and encoded back to sRGB bytes.
Rgba8 premultiply_in_linear_light(Rgba8 colour, std::uint8_t alpha);

// The straight-alpha colour that blends like the premultiplied one. A premultiplied colour whose channels
// exceed its alpha adds light (it is partly additive); there the straight colour keeps the added light
// exactly and takes the brightest channel as its alpha, so the background is dimmed a little more than asked.
Rgba8 straight_from_premultiplied(Rgba8 premultiplied);

struct RgbaF {
    float r = 0;
    float g = 0;
    float b = 0;
    float a = 1;
    constexpr bool operator==(const RgbaF&) const = default;
};

// Bytes to floats in 0..1, channel by channel (no change of alpha convention).
constexpr RgbaF to_float(Rgba8 c) {
    return RgbaF{c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f};
}

} // namespace tavirex
