#pragma once
// How the waterfall picture reaches its texture. The texture is a ring of rows: the picture scrolls down one
// row per line, so rather than sending the whole picture again the new top rows are written over the oldest
// texture rows and the drawing starts at the ring's top. A recoloured or resized picture goes up whole.

#include <cstdint>
#include <vector>

namespace tavirex {

// What the texture holds, as the last upload left it.
struct WaterfallTextureState {
    bool exists = false;
    std::uint64_t width = 0;
    std::uint64_t height = 0;
    std::uint64_t generation = 0;
    std::uint64_t scrolled_lines = 0;
    std::uint64_t ring_top = 0; // texture row showing picture row 0
};

// What the picture is now.
struct WaterfallPictureState {
    std::uint64_t width = 0;
    std::uint64_t height = 0;
    std::uint64_t generation = 0;
    std::uint64_t scrolled_lines = 0;
    bool dirty = false;
};

// Picture rows [picture_row, picture_row + rows) go to texture rows [texture_row, texture_row + rows).
struct WaterfallRowCopy {
    std::uint64_t picture_row = 0;
    std::uint64_t texture_row = 0;
    std::uint64_t rows = 0;
};

struct WaterfallUploadPlan {
    bool create = false; // a new texture of the picture's size, with the whole picture (ring top 0)
    bool full = false;   // the whole picture into the existing texture (ring top 0)
    std::vector<WaterfallRowCopy> copies;
    WaterfallTextureState after;
};

// Nothing when the picture is not dirty; otherwise creation, a whole upload, or the new rows only.
WaterfallUploadPlan plan_waterfall_upload(const WaterfallTextureState& texture,
                                          const WaterfallPictureState& picture);

// The two bands in which the ring is drawn top to bottom: texture rows [ring_top, height) then [0, ring_top).
// The coordinates at the seam stand half a row inside their band, so that no filtered sample there mixes the
// newest line with the oldest.
struct WaterfallBand {
    float v_top = 0; // texture coordinate, 0 at the texture's first row
    float v_bottom = 0;
    float y_top = 0; // share of the area's height, 0 at its top
    float y_bottom = 0;
};

std::vector<WaterfallBand> waterfall_bands(std::uint64_t ring_top, std::uint64_t height);

} // namespace tavirex
