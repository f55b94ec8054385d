#pragma once
// One waterfall pixel: 8-bit red, green, blue and alpha, in that byte order (what a texture upload takes).

#include <cstdint>

namespace tavirex {

struct Rgba {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
    std::uint8_t a = 255;
    bool operator==(const Rgba&) const = default;
};

inline constexpr Rgba kOpaqueBlack{0, 0, 0, 255};

} // namespace tavirex
