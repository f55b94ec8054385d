#pragma once
// What changed between two pictures drawn by the software painter, found without drawing them: the picture is
// cut into tiles and each tile gets a fingerprint of everything drawn over it, in order (the clear colour,
// then each primitive reaching it with its vertices, texture and the version of its texels, and its scissor).
// Only the regions made of tiles whose prints changed are drawn again and shown; a meter that moves redraws a
// strip, not its window.

#include "gui/shell/painter/soft_raster.h"

#include <cstddef>
#include <cstdint>
#include <vector>

struct ImDrawData;

namespace tavirex::shell {

struct SoftTiles {
    static constexpr int kTileWidth = 32;
    static constexpr int kTileHeight = 16;
    int width = 0, height = 0; // of the picture
    int columns = 0, rows = 0;
    std::vector<std::uint64_t> prints; // row by row
};

// The prints of a width x height picture that `data` draws over `clear_rgba`.
SoftTiles soft_fingerprint(int width, int height, const ImDrawData& data, const float clear_rgba[4],
                           SoftImageLookup images);

// Regions covering every tile whose print differs (all of the picture when the two are not of one size), at
// most `max_regions`: where there would be more, the ones whose union wastes least are merged.
std::vector<SoftRegion> damaged_regions(const SoftTiles& before, const SoftTiles& now,
                                        std::size_t max_regions);

} // namespace tavirex::shell
