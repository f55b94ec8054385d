/*
 * Premultiplies colours in linear light, and turns premultiplied bytes back into straight alpha
 * with integer arithmetic on the encoded bytes.
 */
#include "gui/theme/colour.h"

#include <algorithm>
#include <cmath>

namespace tavirex {
namespace {

float linear_from_srgb_byte(std::uint8_t value) {
    const float s = value / 255.0f;
    return s <= 0.04045f ? s / 12.92f : std::pow((s + 0.055f) / 1.055f, 2.4f);
}

std::uint8_t srgb_byte_from_linear(float linear) {
    const float s = linear <= 0.0031308f ? 12.92f * linear : 1.055f * std::pow(linear, 1.0f / 2.4f) - 0.055f;
    return static_cast<std::uint8_t>(std::clamp(std::floor(s * 255.0f + 0.5f), 0.0f, 255.0f));
}

// Divides with rounding to nearest; `alpha` must not be 0. Channel 50 at alpha 100 gives 12800 /
// 100 = 128.
std::uint8_t scaled_channel(std::uint8_t channel, std::uint8_t alpha) {
    return static_cast<std::uint8_t>(std::min(255, (channel * 255 + alpha / 2) / alpha));
}

} // namespace

// Ignores colour.a. White at alpha 128 becomes {188, 188, 188, 128}: encoded channels can exceed
// the alpha.
Rgba8 premultiply_in_linear_light(Rgba8 colour, std::uint8_t alpha) {
    if (alpha == 255) return Rgba8{colour.r, colour.g, colour.b, 255};
    if (alpha == 0) return Rgba8{0, 0, 0, 0};
    const float a = alpha / 255.0f;
    return Rgba8{srgb_byte_from_linear(linear_from_srgb_byte(colour.r) * a),
                 srgb_byte_from_linear(linear_from_srgb_byte(colour.g) * a),
                 srgb_byte_from_linear(linear_from_srgb_byte(colour.b) * a), alpha};
}

Rgba8 straight_from_premultiplied(Rgba8 p) {
    // Taking the maximum keeps every quotient within 255: {100, 50, 0, 50} gets alpha 100 and
    // becomes {255, 128, 0, 100}.
    const std::uint8_t alpha = std::max({p.a, p.r, p.g, p.b});
    if (alpha == 0) return Rgba8{0, 0, 0, 0};
    return Rgba8{scaled_channel(p.r, alpha), scaled_channel(p.g, alpha), scaled_channel(p.b, alpha), alpha};
}

} // namespace tavirex
