/*
 * Builds the painter's images and replaces bands of their rows. Both factories allocate zeroed
 * texels and pass their bytes through the same row update, which checks sizes, converts, and
 * stamps the rows it wrote with a new version.
 */
#include "gui/shell/painter/soft_raster.h"

#include <algorithm>

namespace tavirex::shell {

SoftImage SoftImage::from_rgba(int width, int height, std::span<const std::uint8_t> rgba) {
    SoftImage image;
    image.width = std::max(width, 0);
    image.height = std::max(height, 0);
    image.colour.assign(static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height), 0u);
    image.row_versions.assign(static_cast<std::size_t>(image.height), 0);
    // Zeroed texels have alpha 0, so all start as translucent; replace_rows subtracts each old
    // texel before adding the new one, and a lower start would wrap the count.
    image.translucent = image.colour.size();
    image.replace_rows(0, image.height, rgba);
    return image;
}

SoftImage SoftImage::from_coverage(int width, int height, std::span<const std::uint8_t> alpha) {
    SoftImage image;
    image.width = std::max(width, 0);
    image.height = std::max(height, 0);
    image.texels = Texels::Coverage;
    image.coverage.assign(static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height), 0);
    image.row_versions.assign(static_cast<std::size_t>(image.height), 0);
    // A span that is too short is refused whole, leaving the coverage at zero.
    image.replace_rows(0, image.height, alpha);
    return image;
}

// The range must already be checked; even zero rows advance the version.
void SoftImage::mark_rows(int first_row, int rows) {
    ++version;
    std::fill_n(row_versions.begin() + first_row, rows, version);
}

bool SoftImage::replace_rows(int first_row, int rows, std::span<const std::uint8_t> bytes) {
    // Subtracting keeps the test from overflowing, as first_row + rows could.
    if (first_row < 0 || rows < 0 || first_row > height || rows > height - first_row) return false;
    const std::size_t count = static_cast<std::size_t>(rows) * static_cast<std::size_t>(width);
    const std::size_t start = static_cast<std::size_t>(first_row) * static_cast<std::size_t>(width);
    if (texels == Texels::Coverage) {
        if (bytes.size() < count) return false;
        std::copy_n(bytes.begin(), count, coverage.begin() + static_cast<std::ptrdiff_t>(start));
        mark_rows(first_row, rows);
        return true;
    }
    if (bytes.size() / 4 < count) return false;
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint8_t* p = bytes.data() + i * 4;
        std::uint32_t& texel = colour[start + i];
        translucent -= (texel >> 24) != 0xFF ? 1 : 0;
        // Bytes 10 20 30 FF (hex) become 0xFF102030.
        texel = (std::uint32_t{p[3]} << 24) | (std::uint32_t{p[0]} << 16) | (std::uint32_t{p[1]} << 8) |
                std::uint32_t{p[2]};
        translucent += p[3] != 0xFF ? 1 : 0;
    }
    mark_rows(first_row, rows);
    return true;
}

} // namespace tavirex::shell
