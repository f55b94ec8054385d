#pragma once
// Draws ImGui's triangles into a 32-bit picture on the CPU with the rules of the OpenGL back end: pixel
// centres, the top-left fill rule, bilinear texels clamped to the edge, "source alpha over" blending, the
// scissor of each command. Most of ImGui's triangles come in pairs that make axis-aligned rectangles (panels,
// glyphs, pictures): those are filled row by row instead of through the general triangle path.

#include "gui/shell/function_ref.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

struct ImDrawData;

namespace tavirex::shell {

// One axis of bilinear filtering: the two texels a coordinate falls between and the weight of the second
// (0..256), clamped to the edge.
struct SoftTap {
    int first, second;
    std::uint32_t weight;
};

// A colour picture's rows filtered along x for where its columns last fell on a target, kept from frame to
// frame: a picture shown stretched (the waterfall) changes a row at a time, so each row is filtered once
// instead of once a frame. Filled by the painter.
struct SoftFilteredRows {
    float x0 = 0, x1 = 0, u0 = 0, u1 = 0; // the placement on the target they were filtered for
    int first = 0;                        // the target column of each row's first texel
    std::vector<SoftTap> columns;         // the taps of those target columns
    std::vector<std::uint32_t> texels;    // the picture's rows, columns.size() texels each
    std::vector<std::uint64_t> versions;  // the version of each row when it was filtered
};

// A texture's pixels as the rasteriser reads them: colour texels packed 0xAARRGGBB, or one coverage byte a
// pixel drawn as white (the font atlas).
struct SoftImage {
    enum class Texels : unsigned char { Colour, Coverage };
    int width = 0;
    int height = 0;
    Texels texels = Texels::Colour;
    std::vector<std::uint32_t> colour;
    std::vector<std::uint8_t> coverage;
    std::uint64_t version = 0;               // bumped by every change of the texels
    std::size_t translucent = 0;             // colour texels whose alpha is below 255
    std::vector<std::uint64_t> row_versions; // the version that last changed each row
    mutable SoftFilteredRows filtered;       // a cache of the painter's, not part of the picture

    static SoftImage from_rgba(int width, int height, std::span<const std::uint8_t> rgba);
    static SoftImage from_coverage(int width, int height, std::span<const std::uint8_t> alpha);
    // Replaces `rows` rows from `first_row` with RGBA bytes (colour) or coverage bytes; false when they do
    // not fit the picture or the buffer is short.
    bool replace_rows(int first_row, int rows, std::span<const std::uint8_t> bytes);

  private:
    void mark_rows(int first_row, int rows);
};

// A part of the picture, [x0, x1) x [y0, y1) in pixels.
struct SoftRegion {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool empty() const { return x1 <= x0 || y1 <= y0; }
    bool operator==(const SoftRegion&) const = default;
};

// The picture drawn into: pixels 0x00RRGGBB (the top byte is left as the clear made it), `stride` pixels a
// row.
struct SoftTarget {
    std::uint32_t* pixels = nullptr;
    int width = 0;
    int height = 0;
    int stride = 0;
};

// The picture behind a texture id of the draw data; null for an id it does not know (drawn as white).
using SoftImageLookup = FunctionRef<const SoftImage*(void* texture_id)>;

// Fills the picture (or a region of it) with an opaque colour given as four floats 0..1 (the alpha is
// ignored, as on screen).
void soft_clear(const SoftTarget& target, const float rgba[4]);
void soft_clear(const SoftTarget& target, const float rgba[4], const SoftRegion& region);
// The largest part of the picture that an opaque picture (a colour texture without transparency, drawn
// untinted along the axes) covers whole, so that nothing drawn before it there shows: clearing it first is
// wasted. Empty when there is none.
SoftRegion soft_opaque_cover(const SoftTarget& target, const ImDrawData& data, SoftImageLookup images);
// Clears `region` but for the part `keep` of it.
void soft_clear_around(const SoftTarget& target, const float rgba[4], const SoftRegion& region,
                       const SoftRegion& keep);
// Draws every command list of `data` over the picture, or only over a region of it (each pixel there comes
// out as the whole picture's drawing would leave it).
void soft_draw(const SoftTarget& target, const ImDrawData& data, SoftImageLookup images);
void soft_draw(const SoftTarget& target, const ImDrawData& data, SoftImageLookup images,
               const SoftRegion& region);

} // namespace tavirex::shell
