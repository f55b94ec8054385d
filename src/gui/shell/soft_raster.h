#pragma once
// Draws ImGui's triangles into a 32-bit picture on the CPU with the rules of the OpenGL back end: pixel
// centres, the top-left fill rule, bilinear texels clamped to the edge, "source alpha over" blending, the
// scissor of each command. Most of ImGui's triangles come in pairs that make axis-aligned rectangles (panels,
// glyphs, pictures): those are filled row by row instead of through the general triangle path.

#include "gui/shell/function_ref.h"

#include <cstdint>
#include <span>
#include <vector>

struct ImDrawData;

namespace tavirex::shell {

// A texture's pixels as the rasteriser reads them: colour texels packed 0xAARRGGBB, or one coverage byte a
// pixel drawn as white (the font atlas).
struct SoftImage {
    enum class Texels : unsigned char { Colour, Coverage };
    int width = 0;
    int height = 0;
    Texels texels = Texels::Colour;
    std::vector<std::uint32_t> colour;
    std::vector<std::uint8_t> coverage;

    static SoftImage from_rgba(int width, int height, std::span<const std::uint8_t> rgba);
    static SoftImage from_coverage(int width, int height, std::span<const std::uint8_t> alpha);
    // Replaces `rows` rows from `first_row` with RGBA bytes (colour) or coverage bytes; false when they do
    // not fit the picture or the buffer is short.
    bool replace_rows(int first_row, int rows, std::span<const std::uint8_t> bytes);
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

// Fills the picture with an opaque colour given as four floats 0..1 (the alpha is ignored, as on screen).
void soft_clear(const SoftTarget& target, const float rgba[4]);
// Draws every command list of `data` over the picture.
void soft_draw(const SoftTarget& target, const ImDrawData& data, SoftImageLookup images);

} // namespace tavirex::shell
