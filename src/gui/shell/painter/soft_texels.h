#pragma once
// How the software painter reads textures: bilinear taps clamped to the edge as the OpenGL back end's
// samplers take them, texels mixed in integer lanes, and a colour picture's rows filtered along x once for
// all the rows of pixels (and the frames) that show them.

#include "gui/shell/painter/soft_blend.h"
#include "gui/shell/painter/soft_raster.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace tavirex::shell::soft {

using Tap = SoftTap;

inline int floor_int(float v) {
    const auto i = static_cast<int>(v);
    return v < static_cast<float>(i) ? i - 1 : i;
}

inline Tap tap_at(float coordinate, int size) {
    float s = coordinate * static_cast<float>(size) - 0.5f;
    if (!(s >= -1.0f)) s = -1.0f; // also a NaN
    if (s > static_cast<float>(size)) s = static_cast<float>(size);
    const int i = floor_int(s);
    const auto w = static_cast<std::uint32_t>((s - static_cast<float>(i)) * 256.0f + 0.5f);
    return {std::clamp(i, 0, size - 1), std::clamp(i + 1, 0, size - 1), w};
}

inline std::uint32_t lerp_packed(std::uint32_t p, std::uint32_t q, std::uint32_t w) {
    const std::uint32_t rb = (((p & 0x00FF00FFu) * (256 - w) + (q & 0x00FF00FFu) * w) >> 8) & 0x00FF00FFu;
    const std::uint32_t ag =
        (((p >> 8) & 0x00FF00FFu) * (256 - w) + ((q >> 8) & 0x00FF00FFu) * w) & 0xFF00FF00u;
    return rb | ag;
}

inline std::uint32_t lerp_byte(std::uint32_t p, std::uint32_t q, std::uint32_t w) {
    return (p * (256 - w) + q * w) >> 8;
}

// out = opaque lerp of two rows of packed texels, weight w (0..256) for the second, with the truncation of
// lerp_packed.
void lerp_rows(std::uint32_t* out, const std::uint32_t* a, const std::uint32_t* b, std::size_t n,
               std::uint32_t w);

// The texel of `image` at (u, v); white for no image.
Colour sample(const SoftImage* image, float u, float v);

// The taps of target columns [first, first + count) for a texture coordinate that is `s0` at target x `x0`
// and grows by `ds` a pixel, over a texture axis of `size` texels.
void column_taps(std::vector<Tap>& out, int first, int count, float x0, float s0, float ds, int size);

// Rows of a colour picture filtered along x for the target columns [box_x0, box_x1) of a picture placed
// from x0 (coordinate u0) to x1 (u1); `placed` is the target columns the whole picture covers. Kept in the
// picture from frame to frame when they fit the budget, else filtered for this rectangle alone.
class FilteredRows {
  public:
    FilteredRows(const SoftImage& image, float x0, float x1, float u0, float u1, int placed_x0, int placed_x1,
                 int box_x0, int box_x1);
    // The row filtered; `keep` is the other row the caller holds on to (its buffer is not reused).
    const std::uint32_t* row(int texture_row, int keep);

  private:
    void filter(int texture_row, std::uint32_t* out) const;

    const SoftImage& image_;
    const std::vector<Tap>* columns_ = nullptr;
    std::size_t offset_ = 0; // of the box's first column among columns_
    bool kept_ = false;
    struct Slot {
        int row = -1;
        std::vector<std::uint32_t> texels;
    };
    Slot slots_[2];
};

} // namespace tavirex::shell::soft
